// SPDX-License-Identifier: MIT
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/quote.h"

namespace tk {

namespace {

// Whole multiples of 1 MiB print in MiB and other sizes as a byte count: 2097152 gives "2 MiB",
// 1500000 gives "1500000 bytes".
std::string sizeText(size_t bytes) {
  if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

ReadResult failed(const std::string& why) {
  ReadResult r;
  r.status = ReadResult::Failed;
  r.error = why;
  return r;
}

}  // namespace

ReadResult readFileUpTo(const std::string& path, size_t maxBytes, bool followLinks,
                        bool regularOnly) {
  // Never blocks on opening: a pipe with no writer would hold the game forever.
  int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW);
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    // A default ReadResult already has the status Missing, so an absent file comes back with no
    // error text.
    if (errno == ENOENT) return {};
    if (errno == ELOOP && !followLinks) return failed("it is a symbolic link, never followed");
    return failed(std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Saved before close, which may overwrite errno.
    int err = errno;
    ::close(fd);
    return failed(std::strerror(err));
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return failed("it is a folder");
  }
  if (regularOnly && !S_ISREG(st.st_mode)) {
    ::close(fd);
    return failed("it is not a regular file");
  }
  ReadResult r;
  r.status = ReadResult::Ok;
  // The size is only a hint for the reservation: the loop counts the bytes really read, so a file
  // that grows meanwhile is still held to the cap.
  if (S_ISREG(st.st_mode) && static_cast<uintmax_t>(st.st_size) <= maxBytes)
    r.bytes.reserve(static_cast<size_t>(st.st_size));
  // Reads one byte past the cap to tell a file of exactly the cap from a longer one.
  uint8_t buf[65536];
  for (;;) {
    // With maxBytes 10 and 10 bytes held, room is 1: reading 0 bytes means the file fits, reading
    // 1 makes it TooBig. maxBytes must stay below SIZE_MAX, or the + 1 wraps to zero.
    size_t room = maxBytes + 1 - r.bytes.size();
    ssize_t n = ::read(fd, buf, room < sizeof buf ? room : sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return failed(std::strerror(err));
    }
    if (n == 0) break;
    r.bytes.insert(r.bytes.end(), buf, buf + n);
    if (r.bytes.size() > maxBytes) {
      ::close(fd);
      // A fresh result, so the bytes read so far are dropped.
      ReadResult big;
      big.status = ReadResult::TooBig;
      big.error = "it is larger than " + sizeText(maxBytes);
      return big;
    }
  }
  ::close(fd);
  return r;
}

bool readTextFile(const std::string& path, size_t maxBytes, const std::string& what,
                  std::string& out, std::string& error) {
  // The defaults apply here: links are followed and a file need not be regular, unlike in
  // FileStorage::readUpTo. On failure out is left untouched.
  ReadResult r = readFileUpTo(path, maxBytes);
  switch (r.status) {
    case ReadResult::Ok:
      out.assign(r.bytes.begin(), r.bytes.end());
      return true;
    case ReadResult::Missing:
      error = "cannot read " + what + " " + printable(path) + ": it does not exist";
      return false;
    default:
      error = "cannot read " + what + " " + printable(path) + ": " + r.error;
      return false;
  }
}

}  // namespace tk
