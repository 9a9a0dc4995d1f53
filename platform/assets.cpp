// SPDX-License-Identifier: MIT
#include "platform/assets.h"

#include <algorithm>
#include <stdexcept>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/picture_cache.h"

namespace tk {

// Registers sprites, fonts and sounds under unique names, with their list positions as ids, and
// supplies sprite frames as pictures. A frame is sought in memory, then in the disk cache, and
// painted last; background threads can do this ahead of need, and one writer thread saves pictures
// to disk. `imagesMutex_` guards the pictures, the set of frames being painted, the write queue
// and the cache pointer. The definition lists are read without it, so registration has to be over
// before those threads start.
SpriteId Assets::addSprite(SpriteDef def) {
  if (spriteIds_.count(def.name)) throw std::logic_error("sprite defined twice: " + def.name);
  int id = int(sprites_.size());
  // The name is recorded before `def` is moved from, and the id is the position the next push
  // fills.
  spriteIds_[def.name] = id;
  sprites_.push_back(std::move(def));
  return id;
}
FontId Assets::addFont(FontDef def) {
  if (fontIds_.count(def.name)) throw std::logic_error("font defined twice: " + def.name);
  int id = int(fonts_.size());
  fontIds_[def.name] = id;
  fonts_.push_back(std::move(def));
  return id;
}
SoundId Assets::addSound(SoundDef def) {
  if (soundIds_.count(def.name)) throw std::logic_error("sound defined twice: " + def.name);
  int id = int(sounds_.size());
  soundIds_[def.name] = id;
  sounds_.push_back(std::move(def));
  return id;
}

namespace {
int lookup(const std::unordered_map<std::string, int>& m, const std::string& name,
           const char* what) {
  auto it = m.find(name);
  if (it == m.end()) throw std::out_of_range(std::string("no ") + what + " named " + name);
  return it->second;
}
}  // namespace

SpriteId Assets::sprite(const std::string& name) const {
  return lookup(spriteIds_, name, "sprite");
}
FontId Assets::font(const std::string& name) const { return lookup(fontIds_, name, "font"); }
SoundId Assets::sound(const std::string& name) const { return lookup(soundIds_, name, "sound"); }
SpriteId Assets::findSprite(const std::string& name) const {
  auto it = spriteIds_.find(name);
  return it == spriteIds_.end() ? kNoSprite : it->second;
}

// The box relative to the sprite's origin. An empty `bbox` stands for the whole picture: 100 x 60
// with its origin at (50, 30) gives -50, -30, 50, 30.
Box Assets::localBox(SpriteId id) const {
  const SpriteDef& d = sprites_.at(id);
  Box b = d.bbox;
  if (b.right <= b.left || b.bottom <= b.top) b = Box{0, 0, double(d.w), double(d.h)};
  return Box{b.left - d.ox, b.top - d.oy, b.right - d.ox, b.bottom - d.oy};
}

namespace {
// The id fills the high 32 bits and the frame the low ones. The unsigned cast keeps a negative
// frame from spreading its sign over the id.
int64_t imageKey(SpriteId id, int frame) { return (int64_t(id) << 32) | uint32_t(frame); }
}  // namespace

const Image& Assets::image(SpriteId id, int frame) const {
  const SpriteDef& d = sprites_.at(id);
  // Wraps in both directions: with 4 frames, 5 becomes 1 and -1 becomes 3.
  if (d.frames > 0) frame = ((frame % d.frames) + d.frames) % d.frames;
  int64_t key = imageKey(id, frame);
  std::unique_lock lock(imagesMutex_);
  // A frame another thread is painting (prepare) is waited for, not painted twice.
  for (;;) {
    auto it = images_.find(key);
    if (it != images_.end()) return *it->second;
    if (!painting_.count(key)) break;
    paintedOne_.wait(lock);
  }
  painting_.insert(key);
  // This copy keeps the cache alive while painting, even if `usePictureCache` replaces it
  // meanwhile.
  std::shared_ptr<const PictureCache> cache = cache_;
  bool store = storing_;
  lock.unlock();
  // Painted outside the lock. Whatever happens, the frame is no longer being painted after.
  struct Done {
    const Assets& a;
    int64_t key;
    ~Done() {
      std::lock_guard lock(a.imagesMutex_);
      a.painting_.erase(key);
      a.paintedOne_.notify_all();
    }
  } done{*this, key};
  auto img = std::make_shared<Image>(d.w, d.h);
  bool keep = false;
  if (!cache || !cache->load(d.name, frame, *img)) {
    if (d.paint) d.paint(*img, frame);
    // Full-screen pictures are kept whenever painted: a screen shown again loads its picture.
    keep = cache && (store || img->rgba.size() >= kBigPictureBytes);
  }
  // Declared after `done`, so this lock is released before the destructor of `done` takes the same
  // mutex. By then the picture is in the map, and woken waiters find it there.
  std::lock_guard relock(imagesMutex_);
  // If `paintAheadFrame` has stored the frame meanwhile, its picture stays and ours is dropped, so
  // references already handed out remain good.
  const Image& out = *images_.try_emplace(key, img).first->second;
  // Written to the disk on the side: the frame that asked for the picture does not wait.
  if (keep) writeLater({cache, d.name, frame, std::move(img)});
  return out;
}

// The caller holds `imagesMutex_`, which guards the queue. The thread starts with the first job
// and then serves the later ones.
void Assets::writeLater(PictureWrite job) const {
  writes_.push_back(std::move(job));
  wroteOne_.notify_all();
  if (writer_.joinable()) return;
  writer_ = std::thread([this] {
    std::unique_lock lock(imagesMutex_);
    for (;;) {
      wroteOne_.wait(lock, [this] { return !writes_.empty() || stopWriting_; });
      if (writes_.empty()) return;  // stopping, and all written
      PictureWrite w = std::move(writes_.front());
      writes_.pop_front();
      // Unlocked during the slow disk write, so other threads can go on fetching pictures.
      lock.unlock();
      w.cache->store(w.sprite, w.frame, *w.image);
      lock.lock();
    }
  });
}

// Starts one thread for each frame and returns without waiting; `finish` joins them.
void Assets::prepare(const std::vector<SpriteId>& ids) const {
  for (SpriteId id : ids)
    for (int f = 0; f < sprites_.at(id).frames; ++f)
      preparers_.emplace_back([this, id, f] {
        try {
          image(id, f);
        } catch (...) {
          // Painted again where it is drawn, and any fault is met there.
        }
      });
}

void Assets::paintAhead(size_t maxFrameBytes) const {
  if (painter_.joinable()) return;
  painter_ = std::thread([this, maxFrameBytes] {
    for (SpriteId id = 0; id < spriteCount(); ++id) {
      const SpriteDef& d = sprites_[size_t(id)];
      if (size_t(d.w) * size_t(d.h) * 4 > maxFrameBytes) continue;
      for (int f = 0; f < d.frames; ++f) {
        // Checked before each frame, so `finish` waits for one frame at most, not for the whole
        // list.
        if (stopPainting_) return;
        paintAheadFrame(id, f);
      }
    }
#if defined(__GLIBC__)
    malloc_trim(0);  // the painters' scratch memory goes back to the system
#endif
  });
}

// With a disk cache the picture goes to disk and not to memory, so painting everything ahead does
// not fill the memory. Without one, `image` keeps it in memory.
void Assets::paintAheadFrame(SpriteId id, int frame) const {
  const SpriteDef& d = sprites_[size_t(id)];
  std::shared_ptr<const PictureCache> cache;
  {
    std::lock_guard lock(imagesMutex_);
    if (images_.count(imageKey(id, frame)) || painting_.count(imageKey(id, frame))) return;
    cache = cache_;
  }
  if (!cache) {
    image(id, frame);
    return;
  }
  Image img(d.w, d.h);
  if (cache->load(d.name, frame, img)) return;
  if (d.paint) d.paint(img, frame);
  if (cache->store(d.name, frame, img)) return;
  std::lock_guard lock(imagesMutex_);  // the disk takes no more: kept here
  images_.try_emplace(imageKey(id, frame), std::make_shared<const Image>(std::move(img)));
}

// Ends the life of references `image` gave for this frame, unless a pending write still shares the
// picture. The frame number is not wrapped here.
void Assets::forget(SpriteId id, int frame) const {
  std::lock_guard lock(imagesMutex_);
  images_.erase(imageKey(id, frame));
}

bool Assets::has(SpriteId id, int frame) const {
  const SpriteDef& d = sprites_.at(id);
  if (d.frames > 0) frame = ((frame % d.frames) + d.frames) % d.frames;
  std::lock_guard lock(imagesMutex_);
  return images_.count(imageKey(id, frame)) != 0;
}

// Takes in a picture made elsewhere, only if its id, frame and size fit exactly; the frame is not
// wrapped.
bool Assets::adopt(SpriteId id, int frame, Image img) const {
  if (id < 0 || id >= spriteCount()) return false;
  const SpriteDef& d = sprites_[size_t(id)];
  if (frame < 0 || frame >= std::max(d.frames, 1) || img.w != d.w || img.h != d.h ||
      img.rgba.size() != size_t(d.w) * size_t(d.h) * 4)
    return false;
  int64_t key = imageKey(id, frame);
  std::lock_guard lock(imagesMutex_);
  // A frame already held or being painted wins, so a picture in use is never replaced.
  if (images_.count(key) || painting_.count(key)) return false;
  images_.emplace(key, std::make_shared<const Image>(std::move(img)));
  return true;
}

void Assets::usePictureCache(std::shared_ptr<const PictureCache> cache) const {
  std::lock_guard lock(imagesMutex_);
  cache_ = std::move(cache);
  storing_ = cache_ != nullptr;
}

std::filesystem::path Assets::cacheFolder() const {
  std::lock_guard lock(imagesMutex_);
  return cache_ ? cache_->folder() : std::filesystem::path();
}

void Assets::storePictures(bool on) const {
  std::lock_guard lock(imagesMutex_);
  storing_ = on && cache_;
}

void Assets::finish() const {
  // The painters are joined before the writer because they may still queue writes.
  if (painter_.joinable()) {
    stopPainting_ = true;
    painter_.join();
  }
  for (std::thread& t : preparers_) t.join();
  preparers_.clear();
  // What waits to be written is written first: the next start reads it.
  if (writer_.joinable()) {
    {
      std::lock_guard lock(imagesMutex_);
      stopWriting_ = true;
    }
    wroteOne_.notify_all();
    writer_.join();
    std::lock_guard lock(imagesMutex_);
    // Cleared so that a later `writeLater` can start a new writer that waits for jobs.
    stopWriting_ = false;
  }
}

Assets::~Assets() { finish(); }

}  // namespace tk
