// SPDX-License-Identifier: MIT
#include "platform/file_storage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/quote.h"

namespace fs = std::filesystem;

namespace tk {

namespace {

// Only plain names inside the folder: nothing that could climb out of it.
bool plainName(const std::string& name) {
  return !name.empty() && name != "." && name.find('/') == std::string::npos &&
         name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool syncFolder(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

FileStorage::FileStorage(std::string dir, bool sync) : dir_(std::move(dir)), sync_(sync) {}

FileStorage::~FileStorage() { completeHeld(); }

bool FileStorage::releaseWrites() {
  holding_ = false;
  return completeHeld();
}

bool FileStorage::completeHeld() const {
  bool all = true;
  for (const Held& h : held_) {
    bool ok = !sync_ || ::fsync(h.fd) == 0;
    if (::close(h.fd) != 0) ok = false;
    if (ok) ok = ::rename(h.temp.c_str(), h.target.c_str()) == 0;
    if (!ok) ::unlink(h.temp.c_str());
    all = all && ok;
  }
  if (!held_.empty() && sync_) syncFolder(dir_);
  held_.clear();
  return all;
}

std::string FileStorage::defaultDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return (fs::path(xdg) / "tronkel").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home ? home : "") / ".local" / "share" / "tronkel").string();
}

bool FileStorage::prepare(std::string& error) const {
  std::error_code ec;
  const bool made = fs::create_directories(dir_, ec);
  // A folder made here is the player's alone, whatever the umask; a folder that was there
  // already (given with --data-dir) keeps its permissions, and its files are private anyway.
  if (made && !ec) ::chmod(dir_.c_str(), 0700);
  if (ec) {
    error = "cannot create the data folder " + printable(dir_) + ": " + ec.message();
    return false;
  }
  if (!fs::is_directory(dir_, ec)) {
    error = "the data folder " + printable(dir_) + " is not a folder";
    return false;
  }
  return true;
}

bool FileStorage::exists(const std::string& name) const {
  completeHeld();
  if (!plainName(name)) return false;
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(pathOf(name), ec));
}

std::optional<std::vector<uint8_t>> FileStorage::read(const std::string& name) const {
  ReadResult r = readUpTo(name, SIZE_MAX - 1);
  if (r.status != ReadResult::Ok) return std::nullopt;
  return std::move(r.bytes);
}

ReadResult FileStorage::readUpTo(const std::string& name, size_t maxBytes) const {
  completeHeld();
  if (!plainName(name)) return {};
  // A link in the folder is never followed: the file it points to may be someone else's.
  return readFileUpTo(pathOf(name), maxBytes, /*followLinks=*/false, /*regularOnly=*/true);
}

bool FileStorage::isTemporary(const std::string& name) {
  // NAME.tmp-PID-SERIAL, as writeAtomic makes them, and nothing else.
  const size_t at = name.rfind(".tmp-");
  if (at == std::string::npos || at == 0) return false;
  const std::string rest = name.substr(at + 5);
  const size_t dash = rest.find('-');
  auto digits = [](const std::string& t) {
    return !t.empty() && t.size() <= 20 && t.find_first_not_of("0123456789") == std::string::npos;
  };
  return dash != std::string::npos && digits(rest.substr(0, dash)) && digits(rest.substr(dash + 1));
}

bool FileStorage::writeAtomic(const std::string& name, const std::vector<uint8_t>& bytes) {
  if (!plainName(name)) return false;
  if (!holding_) completeHeld();
  const std::string target = pathOf(name);
  // A name no other writer uses, made new here: never a file or a link that was there before.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++serial_);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  // The player's alone whatever the umask (which could leave even the owner without reading).
  bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes);
  if (ok && holding_) {
    // An earlier held write of the same file goes first, so the files end up in write order.
    held_.push_back({fd, temp, target});
    return true;
  }
  if (ok && sync_) ok = ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  // The old file stays whole until the new one is complete on its own.
  if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself is durable only once the folder's entry is on the disk.
  if (sync_) syncFolder(dir_);
  return true;
}

bool FileStorage::remove(const std::string& name) {
  completeHeld();
  if (!plainName(name)) return false;
  std::error_code ec;
  fs::remove(pathOf(name), ec);
  return !ec;
}

bool FileStorage::rename(const std::string& from, const std::string& to) {
  completeHeld();
  if (!plainName(from) || !plainName(to)) return false;
  if (::rename(pathOf(from).c_str(), pathOf(to).c_str()) != 0) return false;
  if (sync_) syncFolder(dir_);
  return true;
}

std::vector<std::string> FileStorage::list() const {
  completeHeld();
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  return names;
}

std::string FileStorage::pathOf(const std::string& name) const {
  return (fs::path(dir_) / name).string();
}

FolderLock::~FolderLock() {
  // Closing lets go of the locks.
  if (fd_ >= 0) ::close(fd_);
  if (dirFd_ >= 0) ::close(dirFd_);
}

FolderLock::Result FolderLock::acquire(const std::string& dir, const std::string& lockName,
                                       std::string& error) {
  // The folder itself is locked: every game on it must open it, and removing the lock file
  // while a game runs does not let a second one in. The lock file is locked too, as the games
  // before this one did.
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    error = "cannot open the data folder " + printable(dir) + ": " + std::strerror(errno);
    return Failed;
  }
  const std::string path = (fs::path(dir) / lockName).string();
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    fd = -1;
    errno = EINVAL;
  }
  if (fd < 0) {
    const char* why = errno == ELOOP    ? "it is a symbolic link, never followed"
                      : errno == EINVAL ? "it is not a regular file"
                                        : std::strerror(errno);
    error = "cannot make the lock file " + printable(path) + ": " + why;
    ::close(dirFd);
    return Failed;
  }
  if (st.st_uid == ::geteuid()) ::fchmod(fd, 0600);
  for (int target : {dirFd, fd}) {
    while (::flock(target, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      ::close(dirFd);
      if (err == EWOULDBLOCK) {
        error = "another game is running on the data folder " + printable(dir);
        return Busy;
      }
      error = "cannot lock " + printable(target == fd ? path : dir) + ": " + std::strerror(err);
      return Failed;
    }
  }
  if (fd_ >= 0) ::close(fd_);
  if (dirFd_ >= 0) ::close(dirFd_);
  fd_ = fd;
  dirFd_ = dirFd;
  // No other game writes here now: whatever temporary file of ours is left was a killed game's.
  // Only plain files of the game's own names and of this user go; links and folders stay.
  FileStorage leftovers(dir, false);
  for (const std::string& name : leftovers.list()) {
    if (!FileStorage::isTemporary(name)) continue;
    struct stat t {};
    if (::fstatat(dirFd, name.c_str(), &t, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(t.st_mode) &&
        t.st_uid == ::geteuid())
      ::unlinkat(dirFd, name.c_str(), 0);
  }
  return Locked;
}

}  // namespace tk
