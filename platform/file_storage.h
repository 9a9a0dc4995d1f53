#pragma once
// Files under one folder: $XDG_DATA_HOME/tronkel, ~/.local/share/tronkel, or --data-dir.
#include <string>

#include "platform/storage.h"

namespace tk {

class FileStorage : public Storage {
 public:
  explicit FileStorage(std::string dir, bool sync = true);
  // The folder a player's game keeps its files in.
  static std::string defaultDir();
  // Makes the folder (and its parents); false with a reason when it cannot.
  bool prepare(std::string& error) const;
  const std::string& dir() const { return dir_; }
  void setSync(bool on) { sync_ = on; }

  bool exists(const std::string& name) const override;
  std::optional<std::vector<uint8_t>> read(const std::string& name) const override;
  bool writeAtomic(const std::string& name, const std::vector<uint8_t>& bytes) override;
  bool remove(const std::string& name) override;
  std::string pathOf(const std::string& name) const override;

 private:
  std::string dir_;
  bool sync_;
};

}  // namespace tk
