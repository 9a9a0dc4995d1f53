// SPDX-License-Identifier: MIT
#pragma once
// The score server's settings: a JSON object file, every key optional but the secret.
#include <cstdint>
#include <string>

namespace tronkel::server {

struct ServerSettings {
  std::string listenHost = "127.0.0.1";
  int listenPort = 8443;  // 0: any free port (the ready file names it)
  std::string certFile;   // default: cert.pem in the data folder
  std::string keyFile;    // default: key.pem in the data folder
  std::string secret;     // server_secret, shared with the game
  std::string db;         // "sqlite:PATH" or "postgresql://..."; default a file in the data folder
  int seasonDays = 7;
  std::string corsOrigin;  // empty: no cross-origin answers

  // Limits, so that one client cannot starve the rest.
  double requestsPerSecond = 20;      // per address, refilled continuously; 0 turns the budget off
  double requestBurst = 60;           // the most a quiet address may spend at once
  int maxConnections = 16384;         // open at once; one more is closed as soon as it is accepted
  int maxConnectionsPerAddress = 32;  // counted from the accept, before any request
  int timeoutSeconds = 5;  // a kept-alive connection idle this long, or an answer not taken, ends
  // Deadlines of a request: its head, from the connection's accept (or, on a kept-alive one,
  // from the request's first byte); its body, from the end of the head; the whole of it, from
  // its first byte.
  int headerTimeoutSeconds = 10;
  int bodyTimeoutSeconds = 10;
  int requestTimeoutSeconds = 20;
  // Take the client's address from the last X-Forwarded-For entry (only behind a proxy that sets
  // it, or every client could pick its own budget).
  bool forwardedFor = false;

  // The store.
  // Threads that run the store's calls, beside the connections' own. More is slower: measured
  // with the game's mix at 1,000 connections, 12 did better than 24 on both engines (and 48
  // worse still), the threads crowding the cores that the connections and the database need.
  int storeWorkers = 12;
  int dbPool = 12;                  // PostgreSQL: connections at most, per server process
  int dbConnectTimeoutSeconds = 5;  // PostgreSQL: time to wait for a new connection
  int sqliteReaders = 12;           // SQLite: reading connections, 4 MiB of cache each
  std::string markFile;             // default: beside an SQLite file, or in the data folder
  int pruneAfterDays = 365;         // `prune` removes the rows of seasons older than this

  static ServerSettings defaults();
  // The mark file to use: the setting, or the default for the database.
  std::string markPath() const;
  // Reads a JSON object file over the defaults. False with a one-line reason.
  bool loadFile(const std::string& path, std::string& error);
  bool loadJson(const std::string& text, std::string& error);
  // Checks what only makes sense whole: the secret is there, the database address is known.
  bool complete(std::string& error) const;
  // The same for the database alone, for the operator's commands.
  bool completeStore(std::string& error) const;
};

// $XDG_DATA_HOME/tronkel-server, else ~/.local/share/tronkel-server.
std::string defaultDataDir();
// "HOST:PORT" or "[V6HOST]:PORT".
bool parseListen(const std::string& text, std::string& host, int& port);
// The game's secret: 10 letters and digits.
bool validSecret(const std::string& secret);

}  // namespace tronkel::server
