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
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/certificate.h"
#include "server/form.h"
#include "server/http_server.h"
#include "server/season.h"
#include "server/service.h"
#include "server/settings.h"
#include "server/store.h"

namespace {

using namespace tronkel::server;

// The manual page tronkel-server(8) is made from this text at build time.
const char* kUsage =
    "Usage: tronkel-server [OPTION]... [COMMAND [ARGUMENT]...]\n"
    "The score server of Tronkel: both season tables and the players' ids over HTTPS, kept in\n"
    "SQLite or PostgreSQL. Without a command it serves; the commands work on the database of the\n"
    "settings, also while a server runs on it.\n"
    "\n"
    "Options:\n"
    "  --settings FILE     JSON object: listen, cert_file, key_file, server_secret, db,\n"
    "                      season_days, cors_origin, the store's settings and the limits\n"
    "                      (see the README): store_workers (12), db_pool (12),\n"
    "                      db_connect_timeout_seconds (5), sqlite_readers (12), mark_file,\n"
    "                      prune_after_days (365),\n"
    "                      requests_per_second (20), request_burst (60),\n"
    "                      max_connections (16384), max_connections_per_address (32),\n"
    "                      timeout_seconds (5, idle keep-alive), header_timeout_seconds\n"
    "                      (10), body_timeout_seconds (10), request_timeout_seconds (20),\n"
    "                      forwarded_for (false)\n"
    "  --db ADDRESS        sqlite:PATH or postgresql://..., in place of the settings' db\n"
    "  --ready-file FILE   once listening, write the address (HOST:PORT) to FILE\n"
    "  --make-cert DIR     write a self-signed cert.pem and key.pem for this machine to DIR\n"
    "  -h, --help          print this help and exit\n"
    "  --version           print the version and exit\n"
    "\n"
    "Commands (DATE is any day of a season, YYYY-MM-DD UTC; without --season, the current one):\n"
    "  seasons             list the winners of the seasons before the current one (also\n"
    "                      --seasons)\n"
    "  table [--hidden] [--season DATE] [--limit N]\n"
    "                      list a season's table: rank, id, name and score (100 rows unless\n"
    "                      --limit says otherwise)\n"
    "  export [--hidden] [--season DATE] [--format csv|json]\n"
    "                      write a season's whole table to standard output (csv by default)\n"
    "  remove ID [--season DATE]\n"
    "                      remove the player's scores from that season, or from every season\n"
    "  ban ID              answer the id's submissions \"0_\" and hide its rows\n"
    "  unban ID            lift a ban: the rows show again\n"
    "  rename ID NAME      give the player another name (up to 15 characters)\n"
    "  prune               remove the rows of seasons that started more than prune_after_days\n"
    "                      days ago (365); the players and their ids stay\n"
    "  backup FILE         copy an SQLite database, while it serves, to the new file FILE\n"
    "                      (a PostgreSQL database is copied with pg_dump)\n"
    "\n"
    "Besides the game's requests it answers GET /healthz (200, or 503 while the database does\n"
    "not answer) and GET /metrics (Prometheus text).\n"
    "\n"
    "Exit status: 0 when done, 1 when a command's player is not known, 2 on a bad command\n"
    "line, bad settings or a database that cannot be used.\n";

// Gives the exit status for a bad line, bad settings or an unusable database, so callers can write
// "return fail(...)".
int fail(const std::string& line) {
  std::fprintf(stderr, "tronkel-server: %s\n", line.c_str());
  return 2;
}

struct Options {
  std::string settingsFile, db, readyFile, certDir;
  bool help = false, version = false;
  std::string command;             // empty: serve
  std::vector<std::string> words;  // the command's own arguments
  bool hidden = false;
  std::string season, format = "csv";
  int limit = 100;
};

// Options may stand before, between or after the command's words. The first bare word is the
// command and later ones are its arguments; an option given twice keeps its last value. A bad line
// wins over --help, because main() looks at help only after this succeeds.
bool parse(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = "option " + a + " needs a value";
        return false;
      }
      // Moves the loop's index on, so the value isn't read again as an option. The next word is
      // taken as it is, even if it begins with '-'.
      out = argv[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--seasons") {
      o.command = "seasons";
    } else if (a == "--settings") {
      if (!value(o.settingsFile)) return false;
    } else if (a == "--db") {
      if (!value(o.db)) return false;
    } else if (a == "--ready-file") {
      if (!value(o.readyFile)) return false;
    } else if (a == "--make-cert") {
      if (!value(o.certDir)) return false;
    } else if (a == "--hidden") {
      o.hidden = true;
    } else if (a == "--season") {
      if (!value(o.season)) return false;
    } else if (a == "--format") {
      if (!value(o.format)) return false;
      if (o.format != "csv" && o.format != "json") {
        error = "--format is csv or json";
        return false;
      }
    } else if (a == "--limit") {
      std::string n;
      if (!value(n)) return false;
      auto v = parseInteger(n, 1, 1000000000);
      if (!v) {
        error = "--limit needs a number of rows from 1";
        return false;
      }
      // The range checked above ends at 1000000000, which fits a 32-bit int.
      o.limit = int(*v);
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      error = "unknown option " + a + " (see --help)";
      return false;
    } else if (o.command.empty()) {
      o.command = a;
    } else {
      o.words.push_back(a);
    }
  }
  // The number of arguments each command takes. The empty name stands for serving, so a line
  // without a command passes the same checks.
  static const std::map<std::string, size_t> kWords = {
      {"", 0},    {"seasons", 0}, {"table", 0},  {"export", 0}, {"remove", 1},
      {"ban", 1}, {"unban", 1},   {"rename", 2}, {"prune", 0},  {"backup", 1}};
  auto known = kWords.find(o.command);
  if (known == kWords.end()) {
    error = "unknown command " + o.command + " (see --help)";
    return false;
  }
  // Later code reads o.words[0] and o.words[1] without looking at the size, and relies on this
  // check.
  if (o.words.size() != known->second) {
    error = o.command + " takes " + std::to_string(known->second) + " argument" +
            (known->second == 1 ? "" : "s") + " (see --help)";
    return false;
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
  // The start of the current season is the bound, so a season still being played names no winner.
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

// "2026-12-21": midnight UTC of that day, in seconds since 1970.
std::optional<int64_t> parseDate(const std::string& text) {
  int y = 0;
  unsigned m = 0, d = 0;
  // Catches anything after the day: a fourth match makes sscanf return 4 and the date is refused.
  // With the length of 10 this demands the padded form, so "2026-1-5" fails on its length and
  // "2026-1-021" on its last digit.
  char tail = 0;
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &tail) != 3)
    return std::nullopt;
  using namespace std::chrono;
  year_month_day ymd{year(y), month(m), day(d)};
  // The parts are kept as given and not carried over, so 2026-02-30 is refused here and doesn't
  // become a day in March.
  if (!ymd.ok()) return std::nullopt;
  // Days since 1970 times the seconds of a day, in 64 bits: "1970-01-02" gives 86400.
  return sys_days(ymd).time_since_epoch().count() * int64_t(86400);
}

std::optional<int64_t> parseId(const std::string& text) {
  // Both ends of the range are allowed, so kIdLimit itself is not an id.
  return parseInteger(text, 1, kIdLimit - 1);
}

// Each cell is quoted, so a comma in a name doesn't split it, and a quote inside is doubled: a"b
// becomes "a""b".
std::string csvCell(const std::string& s) {
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Runs one command and returns the exit status of the process. A StoreError is not caught here; it
// goes up to main(), which prints it and exits with 2.
int runCommand(const Options& o, Store& store, const ServerSettings& s) {
  SeasonCalendar calendar(s.seasonDays);
  int64_t season = calendar.startOf(std::time(nullptr));
  if (!o.season.empty()) {
    std::optional<int64_t> day = parseDate(o.season);
    if (!day) return fail("--season needs a date, YYYY-MM-DD, not " + o.season);
    // Any day is moved back to the start of its season, which is how the store is asked for a
    // table.
    season = calendar.startOf(*day);
  }
  const Board board = o.hidden ? Board::Hidden : Board::Main;
  if (o.command == "seasons") return listSeasons(store, s);
  if (o.command == "table" || o.command == "export") {
    // An export is meant to be whole, so --limit has no effect on it.
    int limit = o.command == "table" ? o.limit : std::numeric_limits<int>::max();
    std::vector<TableRow> rows = store.table(board, season, limit, -1);
    if (o.command == "table") {
      std::printf("%s table of the season of %s: %zu rows\n", boardName(board),
                  utcDate(season).c_str(), rows.size());
      for (const TableRow& r : rows)
        std::printf("%6lld  %16lld  %10lld  %s\n", (long long)r.rank, (long long)r.id,
                    (long long)r.score, r.name.c_str());
    } else if (o.format == "json") {
      nlohmann::json out = nlohmann::json::array();
      for (const TableRow& r : rows)
        out.push_back({{"rank", r.rank}, {"id", r.id}, {"name", r.name}, {"score", r.score}});
      std::printf("%s\n", out.dump(1).c_str());
    } else {
      std::printf("rank,id,name,score\n");
      for (const TableRow& r : rows)
        std::printf("%lld,%lld,%s,%lld\n", (long long)r.rank, (long long)r.id,
                    csvCell(r.name).c_str(), (long long)r.score);
    }
    return 0;
  }
  if (o.command == "prune") {
    // The cut is moved back to the start of the season that holds that day, so a season is not
    // pruned in part. The product is taken in 64 bits, where a large number of days can't overflow
    // an int.
    int64_t before = calendar.startOf(std::time(nullptr) - int64_t(s.pruneAfterDays) * 86400);
    int64_t rows = store.prune(before);
    std::printf("removed %lld rows of the seasons before %s\n", (long long)rows,
                utcDate(before).c_str());
    return 0;
  }
  if (o.command == "backup") {
    store.backup(o.words[0]);
    std::printf("wrote %s\n", o.words[0].c_str());
    return 0;
  }
  // The commands left are remove, ban, unban and rename. Each has an id as its first argument, and
  // parse() has made sure that it is there.
  std::optional<int64_t> id = parseId(o.words[0]);
  if (!id) return fail("an id is a whole number from 1, not " + o.words[0]);
  bool known = true;
  if (o.command == "remove") {
    std::optional<int64_t> in;
    // The variable season always holds a value, the current season by default, so the option's
    // text decides. Left empty, the scores of every season go.
    if (!o.season.empty()) in = season;
    int64_t rows = store.removeScores(*id, in);
    // Removing nothing still counts as done: an id without rows prints 0 and exits with 0, unlike
    // the commands below, which report an unknown player.
    std::printf("removed %lld rows of id %lld\n", (long long)rows, (long long)*id);
    return 0;
  } else if (o.command == "ban" || o.command == "unban") {
    // One call serves both commands; the flag is true for ban and false for unban.
    known = store.setBanned(*id, o.command == "ban");
  } else if (o.command == "rename") {
    if (o.words[1].empty() || !validName(o.words[1]))
      return fail("a name is 1 to 15 characters of UTF-8, none of them a control character");
    known = store.rename(*id, o.words[1]);
  }
  if (!known) {
    std::fprintf(stderr, "tronkel-server: no player has the id %lld\n", (long long)*id);
    return 1;
  }
  std::printf("done: %s %lld\n", o.command.c_str(), (long long)*id);
  return 0;
}

// Writes beside the target and then renames, so a script waiting for the file finds the whole
// address or no new file, never half a line.
bool writeReadyFile(const std::string& path, const std::string& address) {
  std::string temp = path + ".tmp";
  {
    // The inner block closes the stream before the rename. A file that could not be opened shows
    // up in the flush() check as well, since the stream is then already in a failed state.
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
  // Comes before the settings are read, so a certificate can be made before there is a settings
  // file that names it.
  if (!o.certDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.certDir, ec);
    std::string cert = o.certDir + "/cert.pem", key = o.certDir + "/key.pem";
    if (!makeCertificate(CertificateNames{}, 3650, cert, key, error)) return fail(error);
    std::printf("wrote %s and %s\n", cert.c_str(), key.c_str());
    return 0;
  }

  // Later sources win: the built-in defaults, then the settings file, then --db.
  ServerSettings s = ServerSettings::defaults();
  if (!o.settingsFile.empty() && !s.loadFile(o.settingsFile, error)) return fail(error);
  if (!o.db.empty()) s.db = o.db;
  const bool serving = o.command.empty();
  // The commands need no secret.
  if (serving ? !s.complete(error) : !s.completeStore(error)) return fail(error);
  StoreOptions storeOptions;
  storeOptions.pool = s.dbPool;
  storeOptions.connectTimeout = s.dbConnectTimeoutSeconds;
  storeOptions.readers = s.sqliteReaders;
  if (serving) {
    storeOptions.markFile = s.markPath();
    std::error_code ec;
    // Tests for the prefix, whose 7 characters are cut off below: "sqlite:data/scores.db" gives
    // the folder "data". A bare file name has no parent and needs no folder.
    if (s.db.rfind("sqlite:", 0) == 0) {
      std::filesystem::path parent = std::filesystem::path(s.db.substr(7)).parent_path();
      if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    }
    std::filesystem::path markParent = std::filesystem::path(storeOptions.markFile).parent_path();
    if (!markParent.empty()) std::filesystem::create_directories(markParent, ec);
  } else {
    storeOptions.create = false;  // a typo in the address makes nothing
  }

  // Signals are taken by one thread of their own, so that stopping is an ordinary call.
  sigset_t stopSignals;
  // The mask is set before the store, the server and the stopper are made, because a new thread
  // inherits the mask of the one that starts it. A thread started earlier could still take the
  // signal and end the process.
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the client has closed then returns an error and doesn't end the
  // process.
  signal(SIGPIPE, SIG_IGN);

  // Declared before the service and the server, so it is destroyed after them; the server's
  // workers are joined while the store is still open.
  std::unique_ptr<Store> store;
  try {
    store = openStore(s.db, storeOptions);
    // Commands run inside the try block, so an error of the store during one is reported like a
    // failure to open it.
    if (!serving) return runCommand(o, *store, s);
  } catch (const StoreError& e) {
    return fail(e.what());
  }

  ScoreService service(*store, s.secret, s.seasonDays, ScoreService::systemClock, logLine);
  HttpServer server(service, s, logLine);
  if (!server.bind(error)) return fail(error);
  // An IPv6 address has colons of its own and needs brackets before the port: "::1" with port 8443
  // gives "[::1]:8443".
  std::string address =
      (s.listenHost.find(':') != std::string::npos ? "[" + s.listenHost + "]" : s.listenHost) +
      ":" + std::to_string(server.port());
  std::atomic<bool> finished = false;
  // Started only once bind() has succeeded. An early return past this point would destroy a thread
  // that is still joinable, which ends the process.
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
  // Written after bind(), when the port is known. A failure is logged and the server serves all
  // the same.
  if (!o.readyFile.empty() && !writeReadyFile(o.readyFile, address))
    logLine("cannot write the ready file " + o.readyFile);
  server.run();
  // Past run() the server has stopped, by a signal or otherwise; the stopper may still wait.
  finished = true;
  // Wakes the stopper if it still sits in sigwait(). SIGTERM is blocked there, so it is handed to
  // sigwait() and doesn't kill the process. As finished is set first, the stopper then skips its
  // loop and join() returns.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  try {
    // A failure to update the mark is logged but doesn't change the exit status, since serving
    // itself has ended normally.
    updateMark(*store, storeOptions.markFile);
  } catch (const StoreError& e) {
    logLine(e.what());
  }
  logLine("stopped");
  return 0;
}
