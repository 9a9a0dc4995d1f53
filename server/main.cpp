// SPDX-License-Identifier: MIT
// tronkel-server: the game's score server. Both tables, the seasons and the players' ids, over
// HTTPS, kept in SQLite or PostgreSQL.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "server/certificate.h"
#include "server/http_server.h"
#include "server/season.h"
#include "server/service.h"
#include "server/settings.h"
#include "server/store.h"

namespace {

using namespace tronkel::server;

// The manual page tronkel-server(8) is made from this text at build time.
const char* kUsage =
    "Usage: tronkel-server [OPTION]...\n"
    "The score server of Tronkel: both season tables and the players' ids over HTTPS, kept in\n"
    "SQLite or PostgreSQL.\n"
    "\n"
    "Options:\n"
    "  --settings FILE     JSON object: listen, cert_file, key_file, server_secret, db,\n"
    "                      season_days, cors_origin and the limits (see the README)\n"
    "  --db ADDRESS        sqlite:PATH or postgresql://..., in place of the settings' db\n"
    "  --ready-file FILE   once listening, write the address (HOST:PORT) to FILE\n"
    "  --make-cert DIR     write a self-signed cert.pem and key.pem for this machine to DIR\n"
    "  --seasons           list the winners of the seasons before the current one\n"
    "  -h, --help          print this help and exit\n"
    "  --version           print the version and exit\n";

int fail(const std::string& line) {
  std::fprintf(stderr, "tronkel-server: %s\n", line.c_str());
  return 2;
}

struct Options {
  std::string settingsFile, db, readyFile, certDir;
  bool seasons = false, help = false, version = false;
};

bool parse(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = "option " + a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--seasons") {
      o.seasons = true;
    } else if (a == "--settings") {
      if (!value(o.settingsFile)) return false;
    } else if (a == "--db") {
      if (!value(o.db)) return false;
    } else if (a == "--ready-file") {
      if (!value(o.readyFile)) return false;
    } else if (a == "--make-cert") {
      if (!value(o.certDir)) return false;
    } else {
      error = "unknown option " + a + " (see --help)";
      return false;
    }
  }
  return true;
}

// Log lines come from every worker; each goes out whole.
void logLine(const std::string& line) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

const char* boardName(Board b) { return b == Board::Main ? "main" : "hidden"; }

int listSeasons(Store& store, const ServerSettings& s) {
  SeasonCalendar calendar(s.seasonDays);
  auto winners = store.winners(calendar.startOf(std::time(nullptr)));
  if (winners.empty()) {
    std::printf("No season has ended yet.\n");
    return 0;
  }
  std::printf("%-10s  %-6s  %10s  %-12s  %s\n", "season", "table", "score", "players", "winner");
  for (const SeasonWinner& w : winners)
    std::printf("%-10s  %-6s  %10lld  %-12lld  %s (id %lld)\n", utcDate(w.season).c_str(),
                boardName(w.board), (long long)w.score, (long long)w.players, w.name.c_str(),
                (long long)w.id);
  return 0;
}

bool writeReadyFile(const std::string& path, const std::string& address) {
  std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << address << "\n";
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!parse(argc, argv, o, error)) return fail(error);
  if (o.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (o.version) {
    std::printf("tronkel-server %s\n", TRONKEL_VERSION);
    return 0;
  }
  if (!o.certDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.certDir, ec);
    std::string cert = o.certDir + "/cert.pem", key = o.certDir + "/key.pem";
    if (!makeCertificate(CertificateNames{}, 3650, cert, key, error)) return fail(error);
    std::printf("wrote %s and %s\n", cert.c_str(), key.c_str());
    return 0;
  }

  ServerSettings s = ServerSettings::defaults();
  if (!o.settingsFile.empty() && !s.loadFile(o.settingsFile, error)) return fail(error);
  if (!o.db.empty()) s.db = o.db;
  // The listing needs no secret.
  if (!o.seasons && !s.complete(error)) return fail(error);
  if (s.db.rfind("sqlite:", 0) == 0) {
    std::filesystem::path parent = std::filesystem::path(s.db.substr(7)).parent_path();
    std::error_code ec;
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  }

  // Signals are taken by one thread of their own, so that stopping is an ordinary call.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<Store> store;
  try {
    store = openStore(s.db);
  } catch (const StoreError& e) {
    return fail(e.what());
  }
  if (o.seasons) {
    try {
      return listSeasons(*store, s);
    } catch (const StoreError& e) {
      return fail(e.what());
    }
  }

  ScoreService service(*store, s.secret, s.seasonDays, ScoreService::systemClock, logLine);
  HttpServer server(service, s, logLine);
  if (!server.bind(error)) return fail(error);
  std::string address =
      (s.listenHost.find(':') != std::string::npos ? "[" + s.listenHost + "]" : s.listenHost) +
      ":" + std::to_string(server.port());
  std::atomic<bool> finished = false;
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    // A signal that comes before the server runs must still stop it once it does.
    while (!finished) {
      server.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  logLine("listening on " + address);
  if (!o.readyFile.empty() && !writeReadyFile(o.readyFile, address))
    logLine("cannot write the ready file " + o.readyFile);
  server.run();
  // Past run() the server has stopped, by a signal or otherwise; the stopper may still wait.
  finished = true;
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  logLine("stopped");
  return 0;
}
