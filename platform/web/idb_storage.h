// SPDX-License-Identifier: MIT
#pragma once
// The game's files in the browser: a folder of the page's virtual file system mounted on
// IndexedDB. Files are written there as on a desktop (the same bytes, the same temporary file
// and rename), and after each change the folder is copied into the database; a save is durable
// once that transaction completes. The page's Module.tronkelStorage counts the completed copies
// ("saved") and the failed ones ("failed").
#include <functional>
#include <string>

#include "platform/file_storage.h"
#include "platform/storage.h"

namespace tk {

class IdbStorage : public Storage {
 public:
  // Mounts the folder on IndexedDB and reads back what earlier visits left in it; ready runs
  // once that is done, with false when the database could not be read (the folder then starts
  // empty and the game plays on, though nothing it saves may outlast the visit).
  static void mount(const std::string& folder, std::function<void(bool ok)> ready);

  explicit IdbStorage(std::string folder);
  bool exists(const std::string& name) const override;
  std::optional<std::vector<uint8_t>> read(const std::string& name) const override;
  bool writeAtomic(const std::string& name, const std::vector<uint8_t>& bytes) override;
  bool remove(const std::string& name) override;
  std::string pathOf(const std::string& name) const override;

 private:
  FileStorage files_;  // in memory until copied; the database does the syncing
};

}  // namespace tk
