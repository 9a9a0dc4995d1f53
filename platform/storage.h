#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tk {

// The game's private files, read and written whole, byte by byte.
class Storage {
 public:
  virtual ~Storage() = default;
  virtual bool exists(const std::string& name) const = 0;
  // The file's bytes, or nothing when it is missing or cannot be read.
  virtual std::optional<std::vector<uint8_t>> read(const std::string& name) const = 0;
  // Replaces the file so that a crash leaves either the old or the new bytes: the bytes go to
  // name + ".tmp", are flushed (and synced to the disk when sync is on) and renamed over name.
  virtual bool writeAtomic(const std::string& name, const std::vector<uint8_t>& bytes) = 0;
  virtual bool remove(const std::string& name) = 0;
  virtual std::string pathOf(const std::string& name) const = 0;
};

}  // namespace tk
