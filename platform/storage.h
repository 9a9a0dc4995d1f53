// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tk {

// A file that is there but cannot be read (a refused permission, an I/O error): the game stops
// rather than take it for a damaged one and write over it.
struct StorageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The game's private files, read and written whole, byte by byte.
class Storage {
 public:
  virtual ~Storage() = default;
  virtual bool exists(const std::string& name) const = 0;
  // The file's bytes, or nothing when it is missing or cannot be read.
  virtual std::optional<std::vector<uint8_t>> read(const std::string& name) const = 0;
  // The file's bytes when it holds at most maxBytes; otherwise why not (missing, unreadable,
  // too big). By default, from exists() and read().
  virtual ReadResult readUpTo(const std::string& name, size_t maxBytes) const;
  // Replaces the file so that a crash leaves either the old or the new bytes: the bytes go to a
  // temporary file of a name of their own, are flushed (and synced to the disk when sync is on)
  // and renamed over name.
  virtual bool writeAtomic(const std::string& name, const std::vector<uint8_t>& bytes) = 0;
  virtual bool remove(const std::string& name) = 0;
  // Renames a file inside the storage; false where the storage cannot.
  virtual bool rename(const std::string& from, const std::string& to);
  // The names of the files there are, in no order; empty where the storage cannot list them.
  virtual std::vector<std::string> list() const;
  virtual std::string pathOf(const std::string& name) const = 0;
};

}  // namespace tk
