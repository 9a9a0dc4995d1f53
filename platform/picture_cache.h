// SPDX-License-Identifier: MIT
#pragma once
// Painted pictures kept on disk between runs of one build, so that a start does not paint again
// what the last start painted. Each build has a folder of its own (the folders of other builds
// are removed); a file that is missing, cut short or damaged is simply painted and written again.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/assets.h"

namespace tk {

class PictureCache {
 public:
  // `root` holds one folder per build; `build` names this build.
  // The whole of `root` (pictures and songs) is kept under `capBytes`: past it, the pictures
  // least recently used go.
  PictureCache(std::filesystem::path root, const std::string& build,
               uintmax_t capBytes = kCapBytes);
  static constexpr uintmax_t kCapBytes = 40u << 20;
  // The folder under $XDG_CACHE_HOME (else ~/.cache) and the running program's identity.
  static std::filesystem::path defaultRoot();
  static std::string thisBuild();

  // False when the picture is not kept or its file does not hold it intact.
  bool load(const std::string& sprite, int frame, Image& img) const;
  // Writes quietly: a cache that cannot be written only means painting next time. True when the
  // picture is on disk.
  bool store(const std::string& sprite, int frame, const Image& img) const;

  const std::filesystem::path& folder() const { return dir_; }

 private:
  std::filesystem::path file(const std::string& sprite, int frame) const;
  void trim() const;
  std::filesystem::path root_, dir_;
  uintmax_t cap_;
  mutable std::mutex trimming_;
};

}  // namespace tk
