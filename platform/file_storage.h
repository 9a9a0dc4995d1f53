// SPDX-License-Identifier: MIT
#pragma once
// Files under one folder: $XDG_DATA_HOME/tronkel, ~/.local/share/tronkel, or --data-dir.
#include <string>
#include <vector>

#include "platform/storage.h"

namespace tk {

class FileStorage : public Storage {
 public:
  explicit FileStorage(std::string dir, bool sync = true);
  // Writes what is held (see holdWrites).
  ~FileStorage() override;
  // The folder a player's game keeps its files in.
  static std::string defaultDir();
  // Makes the folder (and its parents); false with a reason when it cannot.
  bool prepare(std::string& error) const;
  const std::string& dir() const { return dir_; }
  void setSync(bool on) { sync_ = on; }

  bool exists(const std::string& name) const override;
  std::optional<std::vector<uint8_t>> read(const std::string& name) const override;
  ReadResult readUpTo(const std::string& name, size_t maxBytes) const override;
  bool writeAtomic(const std::string& name, const std::vector<uint8_t>& bytes) override;
  bool remove(const std::string& name) override;
  bool rename(const std::string& from, const std::string& to) override;
  std::vector<std::string> list() const override;
  std::string pathOf(const std::string& name) const override;

  // Until releaseWrites(), each writeAtomic writes its temporary file at once (a full disk is
  // still known at once) but leaves the sync and the rename over the old file for later: a start
  // then shows its first frame without waiting for the disk. A crash before leaves the old file,
  // as a crash in the middle of any write does. Any other use of the storage first completes
  // what is held, so nothing ever reads an older file than was written.
  void holdWrites() { holding_ = true; }
  // Completes the held writes in their order: synced, renamed, the folder synced. False when one
  // of them could not be completed (its old file stays).
  bool releaseWrites();

  // Temporary files are name + ".tmp-" + the writer's process id + "-" + a serial number.
  static bool isTemporary(const std::string& name);

 private:
  std::string dir_;
  bool sync_;
  unsigned serial_ = 0;
  struct Held {
    int fd;
    std::string temp, target;
  };
  bool holding_ = false;
  mutable std::vector<Held> held_;
  // Completes the held writes; const readers call it too, so it works on mutable parts only.
  bool completeHeld() const;
};

// One game per data folder: an exclusive flock on the folder (and on a lock file in it), held
// for as long as the object lives. Once it is held, the temporary files that a killed game left are
// removed.
class FolderLock {
 public:
  enum Result { Locked, Busy, Failed };
  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  // Busy when another process holds it; Failed with a reason when the lock file cannot be made.
  Result acquire(const std::string& dir, const std::string& lockName, std::string& error);

 private:
  int fd_ = -1;
  int dirFd_ = -1;
};

}  // namespace tk
