// SPDX-License-Identifier: MIT
#include "server/store.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/postgres_store.h"
#include "server/sqlite_store.h"

namespace tronkel::server {

namespace {

// getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes on
// from where it stopped. Any other failure throws, rather than leaving part of the buffer
// unfilled.
void randomBytes(unsigned char* out, size_t n) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = ::getrandom(out + got, n - got, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) throw StoreError("the system's random source failed");
    got += size_t(r);
  }
}

// The mark: the database's own id and how many players it had, one line.
struct Mark {
  std::string database;
  int64_t players = 0;
};

// Nothing for a missing file, which is normal on a first start. A file that exists but does not
// read "database ID players N", with N at least 0, throws: treating it as missing would switch off
// the protection it gives.
std::optional<Mark> readMark(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  std::ifstream in(path);
  std::string word, database, playersWord;
  long long players = -1;
  if (!(in >> word >> database >> playersWord >> players) || word != "database" ||
      playersWord != "players" || players < 0)
    throw StoreError("cannot read the mark " + path +
                     " (it names the database that handed out the ids)");
  return Mark{database, players};
}

void writeMark(const std::string& path, const Mark& m) {
  std::string temp = path + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  std::string text = "database " + m.database + " players " + std::to_string(m.players) + "\n";
  // The text is synced before the rename puts it in place, so a crash leaves the old mark or the
  // new one, not an empty or partial file. A short write counts as a failure.
  bool ok =
      fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(temp, ec);
    throw StoreError("cannot write the mark " + path);
  }
}

}  // namespace

bool Store::healthy() {
  try {
    // The answer does not matter, only that the query ran: no player has id 0, since randomId
    // starts at 1.
    lastSeason(0);
    return true;
  } catch (const StoreError&) {
    return false;
  }
}

int64_t randomId() {
  for (;;) {
    uint64_t v = 0;
    randomBytes(reinterpret_cast<unsigned char*>(&v), sizeof v);
    // kIdLimit is a power of two, so kIdLimit - 1 is a mask of 53 ones and the ids stay evenly
    // spread. A draw of 0 is thrown away, because submit answers 0 for a known player.
    int64_t id = int64_t(v & uint64_t(kIdLimit - 1));
    if (id > 0) return id;
  }
}

std::string randomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  randomBytes(reinterpret_cast<unsigned char*>(raw.data()), bytes);
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : raw) {
    // High half first: the byte 0x3f becomes "3f", so the text is twice as long as the number of
    // bytes.
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::unique_ptr<Store> openStore(const std::string& db, const StoreOptions& options) {
  std::optional<Mark> mark;
  if (!options.markFile.empty()) mark = readMark(options.markFile);
  std::unique_ptr<Store> store;
  if (db.rfind("sqlite:", 0) == 0) {
    std::string path = db.substr(7);
    std::error_code ec;
    // A server never makes a new, empty database where one that handed out ids has gone: the
    // players' saved ids would point at nobody.
    if (mark && options.create && !std::filesystem::exists(path, ec))
      throw StoreError("the database " + path + " is gone, and " + options.markFile +
                       " says it had " + std::to_string(mark->players) +
                       " players: restore it from a backup, or remove the mark to start anew");
    store = openSqliteStore(path, options);
  } else if (db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0) {
    store = openPostgresStore(db, options);
  } else {
    throw StoreError("db must be sqlite:PATH or postgresql://...");
  }
  // Catches a database that exists but is another one, such as a new file at the same path. It
  // must come before updateMark, which would overwrite the mark with this database's id.
  if (mark && mark->database != store->databaseId())
    throw StoreError("the database is not the one that handed out " +
                     std::to_string(mark->players) + " ids (" + options.markFile +
                     " names another): restore that one, or remove the mark to use this one");
  if (!options.markFile.empty() && options.create) updateMark(*store, options.markFile);
  return store;
}

void updateMark(Store& store, const std::string& markFile) {
  writeMark(markFile, {store.databaseId(), store.figures().players});
}

}  // namespace tronkel::server
