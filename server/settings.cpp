// SPDX-License-Identifier: MIT
#include "server/settings.h"

#include <openssl/evp.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tronkel::server {

// A variable that is set but empty counts as unset. Without XDG_DATA_HOME or HOME the path is
// relative to the working directory.
std::string defaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/tronkel-server";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/tronkel-server";
}

// host and port are written only on success, so a caller keeps its old values after a refusal.
// "[::1]:8443" splits at the last colon into "[::1]" and "8443", and gives the host "::1" without
// brackets.
bool parseListen(const std::string& text, std::string& host, int& port) {
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string h = text.substr(0, colon), p = text.substr(colon + 1);
  if (h.front() == '[') {
    // Fewer than three characters would leave nothing between the brackets, as in "[]".
    if (h.size() < 3 || h.back() != ']') return false;
    h = h.substr(1, h.size() - 2);
  } else if (h.find(':') != std::string::npos) {
    return false;  // a bare IPv6 address is ambiguous; it goes in brackets
  }
  int v = -1;
  auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), v);
  // from_chars stops at the first character that is no digit, so "80x" parses as 80 and is refused
  // only because end falls short. Port 0 is accepted.
  if (p.empty() || ec != std::errc() || end != p.data() + p.size() || v < 0 || v > 65535)
    return false;
  host = h;
  port = v;
  return true;
}

// The ranges are spelled out so that only ASCII letters and digits pass, whatever the locale.
bool validSecret(const std::string& secret) {
  if (secret.size() != 10) return false;
  for (char c : secret)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Fills in only the values that depend on the environment; the other fields keep what the struct
// gives them.
ServerSettings ServerSettings::defaults() {
  ServerSettings s;
  std::string dir = defaultDataDir();
  s.certFile = dir + "/cert.pem";
  s.keyFile = dir + "/key.pem";
  s.db = "sqlite:" + dir + "/scores.sqlite";
  return s;
}

bool ServerSettings::loadFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read settings file " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  if (!loadJson(ss.str(), error)) {
    // loadJson knows nothing of the file, so its path is put in front of the message here.
    error = "settings file " + path + ": " + error;
    return false;
  }
  return true;
}

// Settings are applied key by key and the first bad one stops the loop, so after a false return
// some fields may already be changed. Keys that the text does not name keep their values, which
// lets a file be laid over the defaults.
bool ServerSettings::loadJson(const std::string& text, std::string& error) {
  // The false turns off exceptions: malformed text comes back as a discarded value, tested on the
  // next line.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  auto text_ = [&](const std::string& key, const nlohmann::json& v, std::string& out) {
    if (!v.is_string()) {
      error = key + " must be a text";
      return false;
    }
    out = v.get<std::string>();
    return true;
  };
  auto whole = [&](const std::string& key, const nlohmann::json& v, int lo, int hi, int& out) {
    // The range is tested in 64 bits before narrowing, so 4294967297 is refused rather than
    // wrapped to 1. A value written as 3.0 is no integer to the JSON library and is refused too.
    if (!v.is_number_integer() || v.get<int64_t>() < lo || v.get<int64_t>() > hi) {
      error =
          key + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
      return false;
    }
    out = v.get<int>();
    return true;
  };
  auto number = [&](const std::string& key, const nlohmann::json& v, double& out) {
    if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1e9) {
      error = key + " must be a number from 0 to 1000000000";
      return false;
    }
    out = v.get<double>();
    return true;
  };
  for (auto& [key, v] : j.items()) {
    bool ok = true;
    if (key == "listen") {
      // Parsed from a local text, so listenHost and listenPort change only together and only when
      // the whole address is good.
      std::string l;
      ok = text_(key, v, l);
      if (ok && !parseListen(l, listenHost, listenPort)) {
        error = "listen must be HOST:PORT, not " + l;
        ok = false;
      }
    } else if (key == "cert_file") {
      ok = text_(key, v, certFile);
    } else if (key == "key_file") {
      ok = text_(key, v, keyFile);
    } else if (key == "server_secret") {
      ok = text_(key, v, secret);
      if (ok && !validSecret(secret)) {
        error = "server_secret must be 10 letters and digits";
        ok = false;
      }
    } else if (key == "db") {
      // Any text is taken here; its form is judged later by completeStore.
      ok = text_(key, v, db);
    } else if (key == "season_days") {
      ok = whole(key, v, 1, 3650, seasonDays);
    } else if (key == "cors_origin") {
      ok = text_(key, v, corsOrigin);
    } else if (key == "requests_per_second") {
      ok = number(key, v, requestsPerSecond);
    } else if (key == "request_burst") {
      ok = number(key, v, requestBurst);
    } else if (key == "max_connections") {
      ok = whole(key, v, 1, 1000000, maxConnections);
    } else if (key == "max_connections_per_address") {
      ok = whole(key, v, 1, 1000000, maxConnectionsPerAddress);
    } else if (key == "timeout_seconds") {
      ok = whole(key, v, 1, 600, timeoutSeconds);
    } else if (key == "store_workers") {
      ok = whole(key, v, 1, 1024, storeWorkers);
    } else if (key == "db_pool") {
      ok = whole(key, v, 1, 1000, dbPool);
    } else if (key == "db_connect_timeout_seconds") {
      ok = whole(key, v, 1, 600, dbConnectTimeoutSeconds);
    } else if (key == "sqlite_readers") {
      ok = whole(key, v, 1, 64, sqliteReaders);
    } else if (key == "mark_file") {
      ok = text_(key, v, markFile);
    } else if (key == "prune_after_days") {
      ok = whole(key, v, 1, 36500, pruneAfterDays);
    } else if (key == "header_timeout_seconds") {
      ok = whole(key, v, 1, 600, headerTimeoutSeconds);
    } else if (key == "body_timeout_seconds") {
      ok = whole(key, v, 1, 600, bodyTimeoutSeconds);
    } else if (key == "request_timeout_seconds") {
      ok = whole(key, v, 1, 600, requestTimeoutSeconds);
    } else if (key == "forwarded_for") {
      if (!v.is_boolean()) {
        error = "forwarded_for must be true or false";
        ok = false;
      } else {
        forwardedFor = v.get<bool>();
      }
    } else {
      // Refusing an unknown key makes a misspelled setting stop the load instead of being silently
      // ignored.
      error = "unknown key " + key;
      ok = false;
    }
    if (!ok) return false;
  }
  return true;
}

// An explicit mark_file wins. Otherwise an SQLite mark sits beside its database:
// "sqlite:/srv/a.sqlite" loses its seven-character prefix and gives "/srv/a.sqlite.mark".
std::string ServerSettings::markPath() const {
  if (!markFile.empty()) return markFile;
  if (db.rfind("sqlite:", 0) == 0) return db.substr(7) + ".mark";
  // One mark for each database address, none of which shows in its name.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  // The whole address text is hashed, so any change in it, even another spelling of the same
  // database, leads to another mark file.
  EVP_Digest(db.data(), db.size(), digest, &n, EVP_sha256(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string name;
  // Six bytes give twelve hex digits, the high half of each byte first: 0xa3 becomes "a3".
  for (int i = 0; i < 6; ++i) name += {hex[digest[i] >> 4], hex[digest[i] & 15]};
  return defaultDataDir() + "/postgresql-" + name + ".mark";
}

// Tests only that a secret is there, since loadJson has checked its characters. The store part
// stands apart so that it can be asked for without a secret.
bool ServerSettings::complete(std::string& error) const {
  if (secret.empty()) {
    error = "server_secret is missing: the game's 10-letter secret goes in the settings file";
    return false;
  }
  return completeStore(error);
}

bool ServerSettings::completeStore(std::string& error) const {
  // rfind with position 0 can match only at the start, so each test asks whether db begins with
  // that prefix.
  if (db.rfind("sqlite:", 0) != 0 && db.rfind("postgresql://", 0) != 0 &&
      db.rfind("postgres://", 0) != 0) {
    error = "db must be sqlite:PATH or postgresql://..., not the address given";
    return false;
  }
  if (db == "sqlite:") {
    error = "db sqlite: needs a file path";
    return false;
  }
  return true;
}

}  // namespace tronkel::server
