// SPDX-License-Identifier: MIT
#pragma once
// The art tables: every sprite, font and sound the game names, with the sizes and origins that
// contacts and buttons use. The pictures and samples themselves are made on demand (a headless
// run without shots never paints anything).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/types.h"

namespace tk {

class PictureCache;

// An RGBA picture in memory, 4 bytes a pixel, row after row.
struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  Image() = default;
  Image(int width, int height) : w(width), h(height), rgba(size_t(width) * height * 4, 0) {}
};

// Pictures this big (a full-screen background) are painted when first drawn and kept only as
// the drawer's texture; smaller ones are painted ahead in a window.
inline constexpr size_t kBigPictureBytes = 1 << 20;

using SpriteId = int;
inline constexpr SpriteId kNoSprite = -1;

struct SpriteDef {
  std::string name;
  int w = 1, h = 1;       // size of one frame
  double ox = 0, oy = 0;  // origin inside the frame
  int frames = 1;
  Box bbox{};  // contact box relative to the frame's top left; empty means the whole frame
  std::function<void(Image&, int frame)> paint;  // fills one frame (already sized w x h)
};

using FontId = int;
inline constexpr FontId kNoFont = -1;

struct FontDef {
  std::string name;
  std::string file;  // a DejaVu file name, found in the font folder
  int size = 32;     // in display units of the 1920x1080 layout
};

using SoundId = int;
inline constexpr SoundId kNoSound = -1;

struct SoundDef {
  std::string name;
  bool song = false;  // songs loop and are stopped and started as the background music
  std::function<std::vector<int16_t>()> synth;  // mono, 44100 Hz
};

inline constexpr int kSampleRate = 44100;

class Assets {
 public:
  SpriteId addSprite(SpriteDef def);
  FontId addFont(FontDef def);
  SoundId addSound(SoundDef def);

  // Lookups by the game's names; an unknown name is a programming error and throws.
  SpriteId sprite(const std::string& name) const;
  FontId font(const std::string& name) const;
  SoundId sound(const std::string& name) const;
  SpriteId findSprite(const std::string& name) const;  // kNoSprite when absent

  const SpriteDef& spriteDef(SpriteId id) const { return sprites_.at(id); }
  const FontDef& fontDef(FontId id) const { return fonts_.at(id); }
  const SoundDef& soundDef(SoundId id) const { return sounds_.at(id); }
  int spriteCount() const { return int(sprites_.size()); }
  int fontCount() const { return int(fonts_.size()); }
  int soundCount() const { return int(sounds_.size()); }

  // The contact box of a sprite frame relative to the origin, unscaled.
  Box localBox(SpriteId id) const;
  // Paints one frame (cached per sprite and frame). Safe to call from any thread; a frame is
  // painted where it is first asked for, or ahead by paintAhead. A frame kept on the disk is
  // written there on a thread of its own; the assets finish every such write before they go.
  const Image& image(SpriteId id, int frame) const;
  // Starts painting, on a thread of its own, every frame of the sprites whose frames are at most
  // `maxFrameBytes`, so that their first draw costs no painting; returns at once. With a cache
  // on disk the frames are kept there, not in memory, and their first draw reads them back:
  // most of them are not drawn for a long while, or at all. Bigger pictures (the full-screen
  // backgrounds) are painted on first use. Stops when the assets go.
  void paintAhead(size_t maxFrameBytes) const;
  // Starts painting (or reading from the disk) every frame of these sprites at once, a thread
  // each, and returns: a screen's first frame then waits only for the slowest of its pictures.
  // Drawing a frame still being prepared waits for it.
  void prepare(const std::vector<SpriteId>& ids) const;
  // Stops painting ahead, waits for the frames being prepared and writes every picture waiting
  // for the disk. Call before the program ends: the painters use libraries that close at exit.
  // The assets stay usable; a picture asked for later is painted where it is asked for.
  void finish() const;
  // Drops the painted copy of a frame that its user keeps in a form of its own (a texture); a
  // later image() paints it again.
  void forget(SpriteId id, int frame) const;
  // Whether a frame is painted and kept here now (nothing is painted to find out).
  bool has(SpriteId id, int frame) const;
  // Takes a frame painted elsewhere (a page's painter in a web worker) as if painted here;
  // false, and nothing changes, when the picture is not of the frame's size or the frame is
  // already painted or being painted.
  bool adopt(SpriteId id, int frame, Image img) const;
  // Reads pictures from the cache on disk before painting them, and keeps there those painted
  // until storePictures(false): the pictures of the first frame, which every start needs.
  void usePictureCache(std::shared_ptr<const PictureCache> cache) const;
  void storePictures(bool on) const;
  // This build's folder of things kept on disk between runs; empty without a picture cache.
  std::filesystem::path cacheFolder() const;

  Assets() = default;
  Assets(const Assets&) = delete;
  Assets& operator=(const Assets&) = delete;
  ~Assets();

 private:
  std::vector<SpriteDef> sprites_;
  std::vector<FontDef> fonts_;
  std::vector<SoundDef> sounds_;
  std::unordered_map<std::string, int> spriteIds_, fontIds_, soundIds_;
  mutable std::mutex imagesMutex_;
  // Shared with the writer, which may still be putting a picture on the disk after forget().
  mutable std::unordered_map<int64_t, std::shared_ptr<const Image>> images_;
  mutable std::unordered_set<int64_t> painting_;  // frames image() is painting now
  mutable std::condition_variable paintedOne_;
  mutable std::vector<std::thread> preparers_;
  struct PictureWrite {
    std::shared_ptr<const PictureCache> cache;
    std::string sprite;
    int frame = 0;
    std::shared_ptr<const Image> image;
  };
  // Queues a picture for the disk; call with imagesMutex_ held.
  void writeLater(PictureWrite job) const;
  mutable std::deque<PictureWrite> writes_;  // guarded by imagesMutex_
  mutable std::condition_variable wroteOne_;
  mutable std::thread writer_;
  mutable bool stopWriting_ = false;
  void paintAheadFrame(SpriteId id, int frame) const;
  mutable std::thread painter_;
  mutable std::atomic<bool> stopPainting_{false};
  mutable std::shared_ptr<const PictureCache> cache_;  // guarded by imagesMutex_
  mutable bool storing_ = false;
};

}  // namespace tk
