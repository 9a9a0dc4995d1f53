// SPDX-License-Identifier: MIT
#include "platform/file_storage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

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

std::string FileStorage::defaultDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return (fs::path(xdg) / "tronkel").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home ? home : "") / ".local" / "share" / "tronkel").string();
}

bool FileStorage::prepare(std::string& error) const {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec) {
    error = "cannot create the data folder " + dir_ + ": " + ec.message();
    return false;
  }
  if (!fs::is_directory(dir_, ec)) {
    error = "the data folder " + dir_ + " is not a folder";
    return false;
  }
  return true;
}

bool FileStorage::exists(const std::string& name) const {
  if (!plainName(name)) return false;
  std::error_code ec;
  return fs::is_regular_file(pathOf(name), ec);
}

std::optional<std::vector<uint8_t>> FileStorage::read(const std::string& name) const {
  ReadResult r = readUpTo(name, SIZE_MAX - 1);
  if (r.status != ReadResult::Ok) return std::nullopt;
  return std::move(r.bytes);
}

ReadResult FileStorage::readUpTo(const std::string& name, size_t maxBytes) const {
  if (!plainName(name)) return {};
  return readFileUpTo(pathOf(name), maxBytes);
}

bool FileStorage::isTemporary(const std::string& name) {
  return name.find(".tmp-") != std::string::npos ||
         (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0);
}

bool FileStorage::writeAtomic(const std::string& name, const std::vector<uint8_t>& bytes) {
  if (!plainName(name)) return false;
  const std::string target = pathOf(name);
  // A name no other writer uses, made new here: never a file or a link that was there before.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++serial_);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes);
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
  if (!plainName(name)) return false;
  std::error_code ec;
  fs::remove(pathOf(name), ec);
  return !ec;
}

bool FileStorage::rename(const std::string& from, const std::string& to) {
  if (!plainName(from) || !plainName(to)) return false;
  if (::rename(pathOf(from).c_str(), pathOf(to).c_str()) != 0) return false;
  if (sync_) syncFolder(dir_);
  return true;
}

std::vector<std::string> FileStorage::list() const {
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
  if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
}

FolderLock::Result FolderLock::acquire(const std::string& dir, const std::string& lockName,
                                       std::string& error) {
  const std::string path = (fs::path(dir) / lockName).string();
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot make the lock file " + path + ": " + std::strerror(errno);
    return Failed;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      error = "another game is running on the data folder " + dir;
      return Busy;
    }
    error = "cannot lock " + path + ": " + std::strerror(err);
    return Failed;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  // No other game writes here now: whatever temporary file is left was a killed game's.
  FileStorage leftovers(dir, false);
  for (const std::string& name : leftovers.list())
    if (FileStorage::isTemporary(name)) leftovers.remove(name);
  return Locked;
}

}  // namespace tk
