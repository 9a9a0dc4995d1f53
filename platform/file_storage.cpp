#include "platform/file_storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
  if (!plainName(name)) return std::nullopt;
  std::ifstream in(pathOf(name), std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool FileStorage::writeAtomic(const std::string& name, const std::vector<uint8_t>& bytes) {
  if (!plainName(name)) return false;
  const std::string target = pathOf(name);
  const std::string temp = target + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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

std::string FileStorage::pathOf(const std::string& name) const {
  return (fs::path(dir_) / name).string();
}

}  // namespace tk
