// SPDX-License-Identifier: MIT
#include "platform/sdl/sdl_canvas.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <numbers>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/sdl/fonts.h"
#include "platform/sdl/raster.h"
#include "platform/work_pool.h"

namespace tk::sdl {

namespace {
// Text is redrawn every frame; a line unused for this many frames gives its texture back.
constexpr uint64_t kTextKeepFrames = 120;
constexpr size_t kTextCacheSoftLimit = 1500;
// A picture not drawn for this long (another screen is up) gives its texture back, and a
// full-screen one its painted copy too; drawn again it comes back from the pictures kept on
// disk. Big ones (backgrounds, panels) go after a second: what the screens between two games
// show is several megabytes, and read back, checked and shrunk on every thread it costs a few
// milliseconds on the frame that shows it again. Both are looked at once a second.
constexpr uint64_t kUnusedKeepFrames = 600;
constexpr uint64_t kBigUnusedKeepFrames = 60;
// Half a second at one size before the full-screen textures are made again for it.
constexpr uint64_t kRefitFrames = 30;

// Hands memory freed by the process back to the system: painting on many threads leaves freed
// pages scattered over the heap that would otherwise stay counted against the game. It walks
// the whole heap, so never on the frame's own thread.
void giveBackFreedMemory() { tk::trimMemoryLater(); }

// A rendered line as our blending wants it.
Picture surfacePicture(SDL_Surface* s) {
  Picture p;
  SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? s
                          : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return p;
  SDL_LockSurface(argb);
  p.w = argb->w;
  p.h = argb->h;
  p.px.resize(size_t(p.w) * size_t(p.h));
  for (int y = 0; y < p.h; ++y)
    std::memcpy(&p.px[size_t(y) * size_t(p.w)],
                static_cast<const uint8_t*>(argb->pixels) + size_t(y) * size_t(argb->pitch),
                size_t(p.w) * 4);
  SDL_UnlockSurface(argb);
  if (argb != s) SDL_FreeSurface(argb);
  return p;
}

uint8_t alpha8(double a) { return uint8_t(std::lround(std::clamp(a, 0.0, 1.0) * 255)); }

// Without a graphics card turned pictures are made once per step of the turn and kept: the
// software renderer turns a picture pixel by pixel on every draw otherwise. 64 steps are finer
// than the eye follows on a moving sprite. A graphics card turns them as it draws.
constexpr int kTurnSteps = 64;

// The picture turned counter-clockwise by `degrees` about (ox, oy), bilinear; the origin's place
// in the turned picture is returned in (nox, noy).
tk::Image turnImage(const tk::Image& src, double ox, double oy, double degrees, double& nox,
                    double& noy) {
  double r = degrees * std::numbers::pi / 180, c = std::cos(r), sn = std::sin(r);
  // On the screen (y down) a counter-clockwise turn maps an offset (px, py) to
  // (px c + py s, -px s + py c).
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool first = true;
  for (double px : {-ox, src.w - ox})
    for (double py : {-oy, src.h - oy}) {
      double tx = px * c + py * sn, ty = -px * sn + py * c;
      minX = first ? tx : std::min(minX, tx);
      maxX = first ? tx : std::max(maxX, tx);
      minY = first ? ty : std::min(minY, ty);
      maxY = first ? ty : std::max(maxY, ty);
      first = false;
    }
  int w = int(std::ceil(maxX - minX)), h = int(std::ceil(maxY - minY));
  tk::Image out(std::max(w, 1), std::max(h, 1));
  nox = -minX;
  noy = -minY;
  auto at = [&](int x, int y, int ch) -> double {
    if (x < 0 || y < 0 || x >= src.w || y >= src.h) return 0;
    return src.rgba[(size_t(y) * src.w + x) * 4 + ch];
  };
  const size_t stride = size_t(src.w) * 4;
  for (int v = 0; v < out.h; ++v)
    for (int u = 0; u < out.w; ++u) {
      double dx = u + 0.5 - nox, dy = v + 0.5 - noy;
      double sx = ox + dx * c - dy * sn - 0.5, sy = oy + dx * sn + dy * c - 0.5;
      int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
      if (x0 < -1 || y0 < -1 || x0 >= src.w || y0 >= src.h) continue;  // all four outside
      double fx = sx - x0, fy = sy - y0;
      double wts[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
      // Colours weighted by their alpha, so that transparent pixels lend no colour to edges.
      double a = 0, rgb[3] = {0, 0, 0};
      if (x0 >= 0 && y0 >= 0 && x0 + 1 < src.w && y0 + 1 < src.h) {
        // Inside: the four neighbours read straight, in the same order as at the edges.
        const uint8_t* p00 = &src.rgba[size_t(y0) * stride + size_t(x0) * 4];
        const uint8_t* taps[4] = {p00, p00 + 4, p00 + stride, p00 + stride + 4};
        for (int k = 0; k < 4; ++k) {
          double ak = taps[k][3] * wts[k];
          a += ak;
          for (int ch = 0; ch < 3; ++ch) rgb[ch] += taps[k][ch] * ak;
        }
      } else {
        int xs[4] = {x0, x0 + 1, x0, x0 + 1}, ys[4] = {y0, y0, y0 + 1, y0 + 1};
        for (int k = 0; k < 4; ++k) {
          double ak = at(xs[k], ys[k], 3) * wts[k];
          a += ak;
          for (int ch = 0; ch < 3; ++ch) rgb[ch] += at(xs[k], ys[k], ch) * ak;
        }
      }
      uint8_t* o = &out.rgba[(size_t(v) * out.w + u) * 4];
      if (a <= 0) continue;
      for (int ch = 0; ch < 3; ++ch) o[ch] = uint8_t(std::clamp(rgb[ch] / a, 0.0, 255.0));
      o[3] = uint8_t(std::clamp(a, 0.0, 255.0));
    }
  return out;
}
}  // namespace

// One kept thread for the pictures made for the screens to come: a thread of their own each
// would each leave the memory allocator an arena of its own, held on to.
template <class Result>
class KeptThread {
 public:
  KeptThread() : thread_([this] { serve(); }) {}
  ~KeptThread() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  std::future<Result> run(std::function<Result()> job) {
    std::packaged_task<Result()> task(std::move(job));
    std::future<Result> done = task.get_future();
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
    return done;
  }

 private:
  void serve() {
    for (;;) {
      std::packaged_task<Result()> task;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
        if (tasks_.empty()) return;  // stopping, and every job run
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<Result()>> tasks_;
  bool stop_ = false;
  std::thread thread_;
};

struct SdlCanvas::Impl {
  Impl(SDL_Renderer* r, const tk::Assets& a, Fonts& f, std::function<SDL_Surface*()> t)
      : renderer(r), assets(a), fonts(f), softTarget(std::move(t)) {}
  SDL_Renderer* renderer;
  const tk::Assets& assets;
  Fonts& fonts;
  std::function<SDL_Surface*()> softTarget;
  double viewX = 0, viewY = 0;
  uint64_t frame = 0;
  std::unordered_map<int64_t, SDL_Texture*> sprites;
  // The last frame each texture, or big picture drawn by us, was drawn.
  std::unordered_map<int64_t, uint64_t> lastDrawn;
  // Drawing sprites ourselves into the renderer's pixels (no graphics card): the target of this
  // frame, the renderer's scale and the letterbox's corner in pixels, and the pictures.
  bool soft = false;
  Target target;
  int surfaceW = 0, surfaceH = 0;
  uint32_t black = 0;  // the clear's colour in the target's layout
  // The sprites drawn by us since SDL last drew, blended together when SDL draws next or the
  // frame ends; the clip box in the target's pixels.
  Batch batch;
  Area clipPx{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  // The frame's clear, put off until it is known whether a full-screen opaque picture comes
  // first and hides all of it.
  bool clearOwed = false;
  float scaleX = 1, scaleY = 1;
  int offsetX = 0, offsetY = 0;
  std::unordered_map<int64_t, Picture> pictures;
  struct Turned {
    SDL_Texture* tex = nullptr;
    Picture pic;  // instead of the texture when sprites are drawn by us
    int w = 0, h = 0;
    double ox = 0, oy = 0;  // the origin inside the turned picture
  };
  std::unordered_map<int64_t, Turned> turned;  // by sprite, frame and step of the turn
  // Every step of a sprite frame's turn, being made on worker threads (by spriteKey).
  std::unordered_map<int64_t, std::future<std::vector<Turned>>> turningAhead;
  int accel = -1;  // is the renderer a graphics card's (-1: not asked yet)
  struct TextTexture {
    SDL_Texture* tex = nullptr;
    Picture pic;  // instead of the texture when sprites are drawn by us
    int w = 0, h = 0;
    uint64_t used = 0;
  };
  std::unordered_map<std::string, TextTexture> texts;
  // The silhouettes of outlined lines, by font, outline width and line; white, to be tinted.
  std::unordered_map<std::string, TextTexture> outlines;
  // Full-screen pictures shown in a window smaller than the layout get textures of the size
  // they cover there: a 1920x1080 texture in a 1280x720 window holds over twice the pixels
  // seen. `fitScale` is the window's scale they were made for; a new one waits in `newScale`.
  bool fitToWindow = true;
  float fitScale = 0, newScale = 0;
  uint64_t scaleSeen = 0;
  std::unordered_set<int64_t> fitted;  // by spriteKey
  // Pictures made ahead for the first draw of their frames (adoptPicture), by spriteKey.
  struct Ahead {
    Picture pic;
    int w = 0, h = 0;
    float scale = 0;
    bool soft = false;     // a whole picture for our own blending, not a texture's
    bool forNext = false;  // made for the screens to come (makeAhead): kept until then
  };
  std::unordered_map<int64_t, Ahead> ahead;
  // Pictures for the screens to come, being made on threads of their own (makeAhead).
  std::unordered_map<int64_t, std::future<Ahead>> making;
  std::deque<int64_t> toMake;                 // by spriteKey, waiting for their turn
  std::vector<std::future<Ahead>> leftovers;  // no longer wanted, still being made
  // Textures made from those pictures before a screen draws them, by spriteKey: kept however
  // long they wait, until drawn or no longer wanted.
  std::unordered_set<int64_t> waiting;
  bool standingStill = false;        // see standStill()
  std::vector<SDL_Texture*> doomed;  // let go of, to be destroyed one a frame
  std::unique_ptr<KeptThread<Ahead>> makerThread;
  KeptThread<Ahead>& makerFor() {
    if (!makerThread) makerThread = std::make_unique<KeptThread<Ahead>>();
    return *makerThread;
  }
  // Pictures without a transparent pixel: drawn at full opacity they are copied, not blended,
  // which the software renderer does many times faster (full-screen backgrounds).
  std::unordered_set<SDL_Texture*> opaque;
  std::function<bool(tk::SpriteId, int)> elsewhere;  // see paintElsewhere

  ~Impl() {
    // They read the art tables.
    for (auto& [k, job] : making) job.wait();
    for (auto& job : leftovers) job.wait();
    for (auto& [k, t] : sprites) SDL_DestroyTexture(t);
    for (SDL_Texture* t : doomed) SDL_DestroyTexture(t);
    for (auto& [k, t] : turned) SDL_DestroyTexture(t.tex);
    for (auto& [k, t] : texts) SDL_DestroyTexture(t.tex);
    for (auto& [k, t] : outlines) SDL_DestroyTexture(t.tex);
  }

  void setBlend(SDL_Texture* tex, uint8_t alpha) {
    bool copy = alpha == 255 && opaque.count(tex) != 0;
    SDL_SetTextureBlendMode(tex, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  }

  void drawColor(tk::Color c, double alpha) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, alpha8(alpha));
  }

  void fillRect(double x1, double y1, double x2, double y2) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    SDL_FRect r{float(x1 - viewX), float(y1 - viewY), float(x2 - x1), float(y2 - y1)};
    SDL_RenderFillRectF(renderer, &r);
  }

  void outlineRect(double x1, double y1, double x2, double y2) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    SDL_FRect r{float(x1 - viewX), float(y1 - viewY), float(x2 - x1), float(y2 - y1)};
    SDL_RenderDrawRectF(renderer, &r);
  }

  static int64_t spriteKey(const tk::SpriteDef& d, tk::SpriteId id, int& frame) {
    if (d.frames > 0) frame = ((frame % d.frames) + d.frames) % d.frames;
    return (int64_t(id) << 32) | uint32_t(frame);
  }

  // A full-screen picture lives on in its drawn form alone: keeping the painted copy too would
  // hold every background twice. Smaller pictures stay, to be turned.
  void forgetIfBig(const tk::SpriteDef& d, tk::SpriteId id, int frame) {
    if (!big(d)) return;
    assets.forget(id, frame);
    giveBackFreedMemory();
  }

  static bool big(const tk::SpriteDef& d) {
    return size_t(d.w) * size_t(d.h) * 4 >= tk::kBigPictureBytes;
  }

  // Lets go of the textures and big pictures no screen has drawn for a while.
  void dropUnused() {
    // Made for the first frames only: what they did not draw is not kept.
    std::erase_if(ahead, [](const auto& a) { return !a.second.forNext; });
    bool dropped = forgetDrawn([&](int64_t key, uint64_t last) {
      bool isBig = big(assets.spriteDef(tk::SpriteId(key >> 32)));
      return !waiting.count(key) &&
             frame - last >= (isBig ? kBigUnusedKeepFrames : kUnusedKeepFrames);
    });
    if (dropped) giveBackFreedMemory();
  }

  // Lets go of every drawn picture that `gone(key, frame last drawn)` picks, texture and all;
  // true when one went.
  template <class F>
  bool forgetDrawn(F gone) {
    bool dropped = false;
    for (auto it = lastDrawn.begin(); it != lastDrawn.end();) {
      if (!gone(it->first, it->second)) {
        ++it;
        continue;
      }
      dropTexture(it->first);
      fitted.erase(it->first);
      pictures.erase(it->first);
      it = lastDrawn.erase(it);
      dropped = true;
    }
    return dropped;
  }

  const Picture& spritePicture(tk::SpriteId id, int frame) {
    const tk::SpriteDef& d = assets.spriteDef(id);
    int64_t key = spriteKey(d, id, frame);
    if (big(d)) lastDrawn[key] = this->frame;
    auto it = pictures.find(key);
    if (it != pictures.end()) return it->second;
    takeMade(key);
    if (auto made = ahead.find(key); made != ahead.end() && made->second.soft) {
      it = pictures.emplace(key, std::move(made->second.pic)).first;
      ahead.erase(made);
      return it->second;
    }
    it = pictures.emplace(key, picture(assets.image(id, frame))).first;
    forgetIfBig(d, id, frame);
    return it->second;
  }

  // Reads where this frame's sprites go when they are drawn by us: the software renderer's own
  // surface in the 32-bit layout our blending writes, else nothing (SDL draws them all).
  void findTarget() {
    bool was = soft;
    pickTarget();
    if (soft == was) return;
    // Turned pictures and text lines are kept in the form of the drawer that made them.
    for (auto& [k, t] : turned) SDL_DestroyTexture(t.tex);
    turned.clear();
    for (auto* cache : {&texts, &outlines}) {
      for (auto& [k, t] : *cache) SDL_DestroyTexture(t.tex);
      cache->clear();
    }
  }

  void pickTarget() {
    soft = false;
    SDL_Surface* s = softTarget ? softTarget() : nullptr;
    if (!s || SDL_MUSTLOCK(s) || s->format->BytesPerPixel != 4) return;
    Uint32 f = s->format->format;
    if (f != SDL_PIXELFORMAT_ARGB8888 && f != SDL_PIXELFORMAT_RGB888) return;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    SDL_Rect vp;
    SDL_RenderGetViewport(renderer, &vp);
    offsetX = int(std::lround(vp.x * scaleX));
    offsetY = int(std::lround(vp.y * scaleY));
    surfaceW = s->w;
    surfaceH = s->h;
    black = SDL_MapRGBA(s->format, 0, 0, 0, 255);
    target.px = static_cast<uint32_t*>(s->pixels);
    target.pitch = s->pitch / 4;
    target.clipX = offsetX;
    target.clipY = offsetY;
    target.clipW = std::min(s->w - offsetX, int(std::lround(vp.w * scaleX)));
    target.clipH = std::min(s->h - offsetY, int(std::lround(vp.h * scaleY)));
    soft = target.clipW > 0 && target.clipH > 0;
  }

  // The picture over the layout rectangle (x, y, w, h), placed on pixels as SDL's software
  // renderer places a copy: scaled, then cut to whole pixels toward zero.
  void softDraw(const Picture& pic, float x, float y, float w, float h, tk::Color tint,
                uint8_t alpha) {
    int px = int(x * scaleX) + offsetX, py = int(y * scaleY) + offsetY, pw = int(w * scaleX),
        ph = int(h * scaleY);
    if (clearOwed) {
      const Target& t = target;
      bool hides = pic.opaque && alpha == 255 && tint == tk::kWhite && px <= t.clipX &&
                   py <= t.clipY && px + pw >= t.clipX + t.clipW && py + ph >= t.clipY + t.clipH &&
                   clipPx.x0 <= t.clipX && clipPx.y0 <= t.clipY && clipPx.x1 >= t.clipX + t.clipW &&
                   clipPx.y1 >= t.clipY + t.clipH;
      clear(hides);
    }
    batch.add(pic, target, clipPx, px, py, pw, ph, tint, alpha);
  }

  // Pays the frame's clear: the whole surface, or with `outsideOnly` the letterbox around the
  // layout alone.
  void clear(bool outsideOnly) {
    clearOwed = false;
    const Target& t = target;
    tk::inBands(surfaceH, double(surfaceW) * surfaceH, [&](int from, int to) {
      for (int row = from; row < to; ++row) {
        uint32_t* line = t.px + size_t(row) * size_t(t.pitch);
        bool inside = row >= t.clipY && row < t.clipY + t.clipH;
        if (!outsideOnly || !inside) {
          std::fill(line, line + surfaceW, black);
          continue;
        }
        std::fill(line, line + t.clipX, black);
        std::fill(line + t.clipX + t.clipW, line + surfaceW, black);
      }
    });
  }

  // Before SDL draws: the clear is paid and our sprites so far go under what it draws.
  void beforeSdlDraws() {
    if (clearOwed) clear(false);
    if (batch.empty()) return;
    SDL_RenderFlush(renderer);  // what SDL still holds goes under our sprites
    batch.run(target);
  }

  // The size in the window's pixels that a full-screen picture's texture is made at, when the
  // window is smaller than the layout and a graphics card stretches the textures.
  bool fittedSize(const tk::SpriteDef& d, int& w, int& h) {
    if (!fitToWindow || !accelerated()) return false;
    return SdlCanvas::fittedSizeFor(d, fitScale, w, h);
  }

  // Follows the window's size: once it has kept a new one for a moment (not at every step of a
  // drag), the fitted textures are let go, to be made again at the new size when next drawn.
  void followWindowScale() {
    if (!fitToWindow || !accelerated()) return;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer, &sx, &sy);
    float scale = std::min(sx, sy);
    if (fitScale <= 0) fitScale = scale;
    if (scale == fitScale) {
      scaleSeen = 0;
      return;
    }
    if (scale != newScale) {
      newScale = scale;
      scaleSeen = frame;
      return;
    }
    if (frame - scaleSeen < kRefitFrames) return;
    fitScale = scale;
    scaleSeen = 0;
    dropFitted();
  }

  // A fitted texture's pixels stand for 1 / fitScale of the layout's each: it covers (w, h)
  // layout units, a little more than the picture where the picture ends inside a pixel.
  void fittedArea(tk::SpriteId id, int frame, double& w, double& h) {
    if (fitted.empty()) return;
    int64_t key = spriteKey(assets.spriteDef(id), id, frame);
    auto t = sprites.find(key);
    int tw = 0, th = 0;
    if (!fitted.count(key) || t == sprites.end() ||
        SDL_QueryTexture(t->second, nullptr, nullptr, &tw, &th) != 0)
      return;
    w = tw / fitScale;
    h = th / fitScale;
  }

  void dropFitted() {
    for (int64_t key : fitted) dropTexture(key);
    fitted.clear();
  }

  void dropTexture(int64_t key) {
    waiting.erase(key);
    if (auto t = sprites.find(key); t != sprites.end()) {
      opaque.erase(t->second);
      // A big one costs the renderer a millisecond or two to give back: one a frame.
      if (big(assets.spriteDef(tk::SpriteId(key >> 32))))
        doomed.push_back(t->second);
      else
        SDL_DestroyTexture(t->second);
      sprites.erase(t);
    }
  }

  SDL_Texture* spriteTexture(tk::SpriteId id, int frame) {
    const tk::SpriteDef& d = assets.spriteDef(id);
    int64_t key = spriteKey(d, id, frame);
    lastDrawn[key] = this->frame;
    auto it = sprites.find(key);
    if (it != sprites.end()) {
      waiting.erase(key);
      return it->second;
    }
    int fw = 0, fh = 0;
    bool fit = fittedSize(d, fw, fh);
    SDL_Texture* tex = nullptr;
    takeMade(key);
    auto made = ahead.find(key);
    // Being painted elsewhere: left out until it arrives, and then made as any other.
    if (elsewhere && made == ahead.end() && !assets.has(id, frame) && elsewhere(id, frame))
      return nullptr;
    if (made != ahead.end() && !made->second.soft && made->second.w == fw && made->second.h == fh &&
        (!fit || made->second.scale == fitScale))
      tex = makeTexture(made->second.pic);
    else
      tex = makeTexture(
          SdlCanvas::texturePicture(d, assets.image(id, frame), fit ? fitScale : 0, fw, fh));
    if (made != ahead.end()) ahead.erase(made);
    sprites.emplace(key, tex);  // a failed texture is not retried every frame
    if (tex && fw > 0) fitted.insert(key);
    // A graphics card turns the texture itself: the painted copy is then no longer needed.
    if (tex && accelerated()) {
      assets.forget(id, frame);
      if (big(d)) giveBackFreedMemory();
    } else if (tex)
      forgetIfBig(d, id, frame);
    return tex;
  }

  // A picture made for the screens to come, once it is asked for: waited for when not done yet.
  void takeMade(int64_t key) {
    auto job = making.find(key);
    if (job == making.end()) return;
    try {
      ahead[key] = job->second.get();
    } catch (...) {
      // Made where it is drawn instead, and any fault is met there.
    }
    making.erase(job);
  }

  // Queues a sprite frame to be made ahead (see startNextAhead).
  void makeAhead(tk::SpriteId id, int frame) {
    int64_t key = spriteKey(assets.spriteDef(id), id, frame);
    if (auto a = ahead.find(key); a != ahead.end()) {
      a->second.forNext = true;
      return;
    }
    if (std::find(toMake.begin(), toMake.end(), key) == toMake.end()) toMake.push_back(key);
  }

  // Starts making the next queued sprite frame in the form its first draw will take, on a thread
  // of its own: read back from the disk (or painted), then shrunk to the window where a graphics
  // card shows a full-screen one smaller; the painted copy is not kept. One at a time, so that
  // only one full-size copy is held on the side at once.
  void startNextAhead() {
    for (auto& [k, job] : making)
      if (job.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    while (!toMake.empty()) {
      int64_t key = toMake.front();
      toMake.pop_front();
      if (sprites.count(key) || pictures.count(key) || making.count(key) || ahead.count(key))
        continue;
      launchAhead(key);
      return;
    }
  }

  void launchAhead(int64_t key) {
    const tk::SpriteId id = tk::SpriteId(key >> 32);
    const int frame = int(key & 0xFFFFFFFF);
    const tk::SpriteDef& d = assets.spriteDef(id);
    int fw = 0, fh = 0;
    const bool forBlending = soft, fit = !soft && fittedSize(d, fw, fh);
    const float scale = fit ? fitScale : 0;
    const tk::Assets* a = &assets;
    making.emplace(key, makerFor().run([a, id, frame, forBlending, scale] {
      const tk::SpriteDef& def = a->spriteDef(id);
      Ahead out;
      out.soft = forBlending;
      out.forNext = true;
      out.scale = scale;
      if (forBlending)
        out.pic = picture(a->image(id, frame));
      else
        out.pic = SdlCanvas::texturePicture(def, a->image(id, frame), scale, out.w, out.h);
      a->forget(id, frame);
      return out;
    }));
  }

  // A new screen has drawn its first frame: the big pictures the one before drew, and did not
  // draw now, go at once instead of a second later, and so do the pictures made for screens that
  // can no longer come; then those of the screens that may come next are made.
  void screenChanged(const std::vector<std::pair<tk::SpriteId, int>>& next) {
    std::unordered_set<int64_t> wanted;
    for (auto [id, f] : next) wanted.insert(spriteKey(assets.spriteDef(id), id, f));
    auto unwanted = [&](int64_t key) { return !wanted.count(key); };
    std::erase_if(ahead, [&](const auto& a) { return a.second.forNext && unwanted(a.first); });
    std::erase_if(toMake, unwanted);
    for (auto it = making.begin(); it != making.end();) {
      if (!unwanted(it->first)) {
        ++it;
        continue;
      }
      // Let go of once done: waiting for it here would hold up the frame.
      leftovers.push_back(std::move(it->second));
      it = making.erase(it);
    }
    bool dropped = forgetDrawn([&](int64_t key, uint64_t last) {
      bool keep = waiting.count(key)
                      ? !unwanted(key)
                      : last == frame || !big(assets.spriteDef(tk::SpriteId(key >> 32)));
      return !keep;
    });
    if (dropped) giveBackFreedMemory();
    for (auto [id, f] : next) makeAhead(id, f);
    startNextAhead();
  }

  // Turns one picture made for the screens to come into its texture, so that their first frame
  // only draws: one a frame, as each costs the renderer a few milliseconds.
  void textureOneAhead() {
    if (soft || !accelerated()) return;
    for (auto job = making.begin(); job != making.end(); ++job)
      if (job->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        takeMade(job->first);
        break;
      }
    for (auto a = ahead.begin(); a != ahead.end(); ++a) {
      if (!a->second.forNext || a->second.soft) continue;
      int64_t key = a->first;
      if (sprites.count(key)) {  // drawn meanwhile
        ahead.erase(a);
        return;
      }
      const tk::SpriteDef& d = assets.spriteDef(tk::SpriteId(key >> 32));
      int fw = 0, fh = 0;
      bool fit = fittedSize(d, fw, fh);
      if (a->second.w != fw || a->second.h != fh || (fit && a->second.scale != fitScale)) {
        ahead.erase(a);  // made for another size of the window: made again when drawn
        return;
      }
      SDL_Texture* tex = makeTexture(a->second.pic);
      ahead.erase(a);
      if (!tex) return;
      sprites.emplace(key, tex);
      if (fw > 0) fitted.insert(key);
      lastDrawn[key] = frame;
      waiting.insert(key);
      return;
    }
  }

  bool accelerated() {
    if (accel < 0) {
      SDL_RendererInfo info;
      accel = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED);
    }
    return accel == 1;
  }

  SDL_Texture* makeTexture(const tk::Image& img) { return makeTexture(picture(img)); }

  SDL_Texture* makeTexture(const Picture& pic) {
    if (pic.w <= 0 || pic.h <= 0) return nullptr;
    // In the renderers' own pixel order: the software renderer then blends with its fast loops.
    SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STATIC, pic.w, pic.h);
    if (tex) {
      SDL_UpdateTexture(tex, nullptr, pic.px.data(), pic.w * 4);
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      if (pic.opaque) opaque.insert(tex);
      // Smooth scaling where a graphics card does it; the software renderer's is far slower.
      SDL_SetTextureScaleMode(tex, accelerated() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    return tex;
  }

  static int64_t turnKey(int64_t spriteKey, int step) {
    return ((spriteKey >> 32) << 40) | ((spriteKey & 0xFFFFFFFF) << 8) | step;
  }

  // The frame turned by one step, as our blending wants it when `forBlending`, else as a texture.
  static Turned turnStep(const tk::Image& img, const tk::SpriteDef& d, int step, bool forBlending,
                         Impl* self) {
    Turned t;
    tk::Image turnedImg = turnImage(img, d.ox, d.oy, step * 360.0 / kTurnSteps, t.ox, t.oy);
    if (forBlending)
      t.pic = picture(turnedImg);
    else
      t.tex = self->makeTexture(turnedImg);
    t.w = turnedImg.w;
    t.h = turnedImg.h;
    return t;
  }

  // Starts turning every step of a sprite frame on worker threads, for our blending.
  void turnAhead(tk::SpriteId id, int frame) {
    const tk::SpriteDef& d = assets.spriteDef(id);
    int64_t key = spriteKey(d, id, frame);
    if (turningAhead.count(key) || turned.count(turnKey(key, 1))) return;
    const tk::Assets* a = &assets;
    turningAhead.emplace(key, std::async(std::launch::async, [a, id, frame] {
                           const tk::SpriteDef& def = a->spriteDef(id);
                           const tk::Image& img = a->image(id, frame);
                           std::vector<Turned> steps(kTurnSteps);
                           // A few threads share the steps; the result is the same however many.
                           int n = int(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
                           auto work = [&](int first) {
                             for (int s = 1 + first; s < kTurnSteps; s += n)
                               steps[size_t(s)] = turnStep(img, def, s, true, nullptr);
                           };
                           std::vector<std::thread> helpers;
                           for (int i = 1; i < n; ++i) helpers.emplace_back(work, i);
                           work(0);
                           for (std::thread& t : helpers) t.join();
                           return steps;
                         }));
  }

  const Turned* turnedTexture(tk::SpriteId id, int frame, int step) {
    const tk::SpriteDef& d = assets.spriteDef(id);
    int64_t sk = spriteKey(d, id, frame), key = turnKey(sk, step);
    auto it = turned.find(key);
    if (it == turned.end()) {
      if (auto job = turningAhead.find(sk); job != turningAhead.end() && soft) {
        std::vector<Turned> steps = job->second.get();  // waits when not done yet
        turningAhead.erase(job);
        for (int s = 1; s < kTurnSteps; ++s)
          turned.emplace(turnKey(sk, s), std::move(steps[size_t(s)]));
        return turnedTexture(id, frame, step);
      }
      // A failed texture is not retried every frame.
      it = turned.emplace(key, turnStep(assets.image(id, frame), d, step, soft, this)).first;
    }
    return it->second.tex || !it->second.pic.px.empty() ? &it->second : nullptr;
  }

  const TextTexture* lineTexture(tk::FontId font, const std::string& line) {
    std::string key = std::to_string(font) + '\x01' + line;
    auto it = texts.find(key);
    if (it == texts.end()) {
      SDL_Surface* s = fonts.renderLine(font, line);
      if (!s) return nullptr;
      TextTexture t;
      t.w = s->w;
      t.h = s->h;
      if (soft)
        t.pic = surfacePicture(s);
      else
        t.tex = SDL_CreateTextureFromSurface(renderer, s);
      SDL_FreeSurface(s);
      if (!t.tex && t.pic.px.empty()) return nullptr;
      if (t.tex) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
      it = texts.emplace(std::move(key), std::move(t)).first;
    }
    it->second.used = frame;
    return &it->second;
  }

  // The line's outline as one picture: the glyphs moved to every point of a ring (and of an
  // inner ring for wide outlines), merged by taking the strongest coverage. Made once, then
  // drawn in one copy instead of dozens. The picture reaches `margin` pixels past the line's.
  const TextTexture* outlineTexture(tk::FontId font, const std::string& line, double width,
                                    int& margin) {
    margin = int(std::ceil(width)) + 1;
    std::string key = std::to_string(font) + '\x01' + std::to_string(width) + '\x01' + line;
    auto it = outlines.find(key);
    if (it == outlines.end()) {
      SDL_Surface* rendered = fonts.renderLine(font, line);
      if (!rendered) return nullptr;
      SDL_Surface* glyphs = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(rendered);
      if (!glyphs) return nullptr;
      std::vector<std::pair<int, int>> offsets;
      std::vector<double> radii{width};
      if (width > 2) radii.push_back(width / 2);
      for (double r : radii) {
        int n = std::max(8, int(std::ceil(2 * std::numbers::pi * r)));
        for (int i = 0; i < n; ++i) {
          double a = 2 * std::numbers::pi * i / n;
          std::pair<int, int> o{int(std::lround(r * std::cos(a))),
                                int(std::lround(r * std::sin(a)))};
          if (std::find(offsets.begin(), offsets.end(), o) == offsets.end()) offsets.push_back(o);
        }
      }
      int gw = glyphs->w, gh = glyphs->h, ow = gw + 2 * margin, oh = gh + 2 * margin;
      std::vector<uint32_t> out(size_t(ow) * size_t(oh), 0x00FFFFFFu);
      SDL_LockSurface(glyphs);
      for (int gy = 0; gy < gh; ++gy) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(glyphs->pixels) + size_t(gy) * size_t(glyphs->pitch));
        for (int gx = 0; gx < gw; ++gx) {
          uint32_t a = row[gx] >> 24;
          if (a == 0) continue;
          for (auto [dx, dy] : offsets) {
            uint32_t& o = out[size_t(gy + margin + dy) * size_t(ow) + size_t(gx + margin + dx)];
            if ((o >> 24) < a) o = (a << 24) | 0x00FFFFFFu;
          }
        }
      }
      SDL_UnlockSurface(glyphs);
      SDL_FreeSurface(glyphs);
      TextTexture t;
      t.w = ow;
      t.h = oh;
      if (soft) {
        t.pic.w = ow;
        t.pic.h = oh;
        t.pic.px = std::move(out);
      } else {
        t.tex =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, ow, oh);
        if (!t.tex) return nullptr;
        SDL_UpdateTexture(t.tex, nullptr, out.data(), ow * 4);
        SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
      }
      it = outlines.emplace(std::move(key), std::move(t)).first;
    }
    it->second.used = frame;
    return &it->second;
  }

  // Draws a text block in one colour, each line placed by the shared alignment; with an outline
  // width, the outlines of all its lines first.
  void text(const tk::TextSettings& st, double x, double y, const std::string& utf8,
            tk::Color color, double outlineWidth = 0, tk::Color outline = tk::kBlack) {
    std::vector<std::string> lines = tk::splitLines(utf8);
    double lh = fonts.lineHeight(st.font);
    double top = y;
    if (st.valign == tk::VAlign::Middle) top -= lh * double(lines.size()) / 2;
    if (st.valign == tk::VAlign::Bottom) top -= lh * double(lines.size());
    for (int pass = outlineWidth > 0 ? 0 : 1; pass < 2; ++pass)
      for (size_t i = 0; i < lines.size(); ++i) {
        const TextTexture* t = lineTexture(st.font, lines[i]);
        if (!t) continue;
        double left = x;
        if (st.halign == tk::HAlign::Center) left -= t->w / 2.0;
        if (st.halign == tk::HAlign::Right) left -= t->w;
        // Whole pixels keep the glyphs sharp when the layout is shown 1:1.
        float dx = float(std::round(left - viewX)),
              dy = float(std::round(top + lh * double(i) - viewY));
        const TextTexture* drawn = t;
        tk::Color c = color;
        SDL_FRect dst{dx, dy, float(t->w), float(t->h)};
        if (pass == 0) {
          int m = 0;
          const TextTexture* o = outlineTexture(st.font, lines[i], outlineWidth, m);
          if (!o) continue;
          drawn = o;
          c = outline;
          dst = SDL_FRect{dx - float(m), dy - float(m), float(o->w), float(o->h)};
        }
        if (!drawn->tex) {
          softDraw(drawn->pic, dst.x, dst.y, dst.w, dst.h, c, alpha8(st.alpha));
          continue;
        }
        beforeSdlDraws();
        SDL_Texture* tex = drawn->tex;
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, alpha8(st.alpha));
        SDL_RenderCopyF(renderer, tex, nullptr, &dst);
      }
  }
};

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, const tk::Assets& assets, Fonts& fonts,
                     std::function<SDL_Surface*()> softTarget)
    : impl_(new Impl(renderer, assets, fonts, std::move(softTarget))) {}

SdlCanvas::~SdlCanvas() = default;

void SdlCanvas::beginFrame(double viewX, double viewY) {
  flush();
  impl_->viewX = viewX;
  impl_->viewY = viewY;
  ++impl_->frame;
  clip_.reset();  // a clear under a clip box would clear only the box
  SDL_RenderSetClipRect(impl_->renderer, nullptr);
  impl_->findTarget();
  impl_->clipPx = Area{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  // Drawing into the pixels ourselves, the clear waits for the first picture.
  impl_->clearOwed = impl_->soft;
  if (!impl_->soft) {
    SDL_SetRenderDrawColor(impl_->renderer, 0, 0, 0, 255);
    SDL_RenderClear(impl_->renderer);
  }
  impl_->followWindowScale();
}

void SdlCanvas::flush() {
  impl_->beforeSdlDraws();
  SDL_RenderFlush(impl_->renderer);
}

void SdlCanvas::applyClip() {
  if (!clip_) {
    impl_->clipPx = Area{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    SDL_RenderSetClipRect(impl_->renderer, nullptr);
    return;
  }
  // In the logical 1920x1080 units, which the renderer scales with everything else.
  const int x1 = int(std::floor(clip_->left - impl_->viewX));
  const int y1 = int(std::floor(clip_->top - impl_->viewY));
  const int x2 = int(std::ceil(clip_->right - impl_->viewX));
  const int y2 = int(std::ceil(clip_->bottom - impl_->viewY));
  SDL_Rect r{x1, y1, std::max(0, x2 - x1), std::max(0, y2 - y1)};
  SDL_RenderSetClipRect(impl_->renderer, &r);
  // Where SDL's software renderer cuts: the box scaled, from the letterbox's corner.
  Impl& m = *impl_;
  int px = m.offsetX + int(std::floor(r.x * m.scaleX)),
      py = m.offsetY + int(std::floor(r.y * m.scaleY));
  m.clipPx = Area{px, py, px + int(std::ceil(r.w * m.scaleX)), py + int(std::ceil(r.h * m.scaleY))};
}

void SdlCanvas::standStill(bool on) {
  Impl& m = *impl_;
  if (on == m.standingStill) return;
  m.standingStill = on;
  if (on) return;
  for (auto& [key, last] : m.lastDrawn) last = m.frame;
  for (auto* cache : {&m.texts, &m.outlines})
    for (auto& [key, t] : *cache) t.used = m.frame;
}

void SdlCanvas::endFrame() {
  flush();
  if (impl_->standingStill) return;  // nothing of the game's is drawn, so nothing goes unused
  if (impl_->frame % 60 == 0) impl_->dropUnused();
  std::erase_if(impl_->leftovers, [](const auto& job) {
    return job.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  impl_->startNextAhead();
  if (!impl_->doomed.empty()) {
    SDL_DestroyTexture(impl_->doomed.back());
    impl_->doomed.pop_back();
  } else {
    impl_->textureOneAhead();
  }
  for (auto* cache : {&impl_->texts, &impl_->outlines}) {
    uint64_t keep = cache->size() > kTextCacheSoftLimit ? 1 : kTextKeepFrames;
    for (auto it = cache->begin(); it != cache->end();) {
      if (impl_->frame - it->second.used >= keep) {
        SDL_DestroyTexture(it->second.tex);
        it = cache->erase(it);
      } else {
        ++it;
      }
    }
  }
}

void SdlCanvas::drawSprite(tk::SpriteId sprite, int frame, double x, double y, double xscale,
                           double yscale, double angle, tk::Color blend, double alpha) {
  if (sprite < 0 || sprite >= impl_->assets.spriteCount() || xscale == 0 || yscale == 0) return;
  double turn = std::fmod(angle, 360.0);
  if (turn < 0) turn += 360;
  int step = int(std::lround(turn * kTurnSteps / 360.0)) % kTurnSteps;
  if (xscale > 0 && yscale > 0 && (step == 0 || !impl_->accelerated())) {
    // Unmirrored and, without a graphics card, unturned: a plain copy of the picture, turned
    // beforehand when it turns.
    SDL_Texture* tex = nullptr;
    const Picture* pic = nullptr;
    double ox = 0, oy = 0, w = 0, h = 0;
    if (step == 0 && impl_->soft) {
      pic = &impl_->spritePicture(sprite, frame);
      const tk::SpriteDef& d = impl_->assets.spriteDef(sprite);
      ox = d.ox, oy = d.oy, w = d.w, h = d.h;
    } else if (step == 0) {
      tex = impl_->spriteTexture(sprite, frame);
      const tk::SpriteDef& d = impl_->assets.spriteDef(sprite);
      ox = d.ox, oy = d.oy, w = d.w, h = d.h;
      impl_->fittedArea(sprite, frame, w, h);
    } else if (const Impl::Turned* t = impl_->turnedTexture(sprite, frame, step)) {
      tex = t->tex;
      pic = tex ? nullptr : &t->pic;
      ox = t->ox, oy = t->oy, w = t->w, h = t->h;
    }
    SDL_FRect dst{float(x - impl_->viewX - ox * xscale), float(y - impl_->viewY - oy * yscale),
                  float(w * xscale), float(h * yscale)};
    if (pic) {
      impl_->softDraw(*pic, dst.x, dst.y, dst.w, dst.h, blend, alpha8(alpha));
      return;
    }
    if (!tex) return;
    impl_->beforeSdlDraws();
    SDL_SetTextureColorMod(tex, blend.r, blend.g, blend.b);
    SDL_SetTextureAlphaMod(tex, alpha8(alpha));
    impl_->setBlend(tex, alpha8(alpha));
    SDL_RenderCopyF(impl_->renderer, tex, nullptr, &dst);
    return;
  }
  SDL_Texture* tex = impl_->spriteTexture(sprite, frame);
  if (!tex) return;
  impl_->beforeSdlDraws();
  // Mirrored, or turned by a graphics card.
  const tk::SpriteDef& d = impl_->assets.spriteDef(sprite);
  double sx = std::abs(xscale), sy = std::abs(yscale);
  // A mirrored sprite turns about its origin, which then lies that far from the other edge.
  SDL_FPoint centre{float((xscale < 0 ? d.w - d.ox : d.ox) * sx),
                    float((yscale < 0 ? d.h - d.oy : d.oy) * sy)};
  SDL_FRect dst{float(x - impl_->viewX - centre.x), float(y - impl_->viewY - centre.y),
                float(d.w * sx), float(d.h * sy)};
  int flip = (xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (yscale < 0 ? SDL_FLIP_VERTICAL : 0);
  SDL_SetTextureColorMod(tex, blend.r, blend.g, blend.b);
  SDL_SetTextureAlphaMod(tex, alpha8(alpha));
  // Blended always: a turn leaves transparent corners even around an opaque picture.
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  // SDL turns clockwise on screen; our angles turn counter-clockwise.
  SDL_RenderCopyExF(impl_->renderer, tex, nullptr, &dst, -angle, &centre, SDL_RendererFlip(flip));
}

void SdlCanvas::drawText(double x, double y, const std::string& utf8) {
  impl_->text(text_, x, y, utf8, text_.color);
}

void SdlCanvas::drawTextOutlined(double x, double y, const std::string& utf8, tk::Color outline,
                                 double width) {
  impl_->text(text_, x, y, utf8, text_.color, width, outline);
}

void SdlCanvas::drawRect(double x1, double y1, double x2, double y2, bool outline) {
  impl_->beforeSdlDraws();
  impl_->drawColor(text_.color, text_.alpha);
  if (outline)
    impl_->outlineRect(x1, y1, x2, y2);
  else
    impl_->fillRect(x1, y1, x2, y2);
}

void SdlCanvas::drawCircle(double x, double y, double r, bool outline) {
  if (r <= 0) return;
  impl_->beforeSdlDraws();
  int n = std::clamp(int(2 * std::numbers::pi * r / 4), 16, 180);
  float cx = float(x - impl_->viewX), cy = float(y - impl_->viewY);
  auto at = [&](int i) {
    double a = 2 * std::numbers::pi * i / n;
    return SDL_FPoint{float(cx + r * std::cos(a)), float(cy + r * std::sin(a))};
  };
  impl_->drawColor(text_.color, text_.alpha);
  if (outline) {
    std::vector<SDL_FPoint> pts;
    for (int i = 0; i <= n; ++i) pts.push_back(at(i));
    SDL_RenderDrawLinesF(impl_->renderer, pts.data(), int(pts.size()));
    return;
  }
  SDL_Color c{text_.color.r, text_.color.g, text_.color.b, alpha8(text_.alpha)};
  std::vector<SDL_Vertex> v;
  v.reserve(size_t(n) * 3);
  for (int i = 0; i < n; ++i) {
    v.push_back(SDL_Vertex{SDL_FPoint{cx, cy}, c, SDL_FPoint{0, 0}});
    v.push_back(SDL_Vertex{at(i), c, SDL_FPoint{0, 0}});
    v.push_back(SDL_Vertex{at(i + 1), c, SDL_FPoint{0, 0}});
  }
  SDL_RenderGeometry(impl_->renderer, nullptr, v.data(), int(v.size()), nullptr, 0);
}

void SdlCanvas::drawHealthBar(double x1, double y1, double x2, double y2, double amount,
                              tk::Color back, tk::Color minColor, tk::Color maxColor, int direction,
                              bool showBack, bool showBorder) {
  impl_->beforeSdlDraws();
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  double t = std::clamp(amount, 0.0, 100.0) / 100.0;
  if (showBack) {
    impl_->drawColor(back, text_.alpha);
    impl_->fillRect(x1, y1, x2, y2);
  }
  double w = (x2 - x1) * t, h = (y2 - y1) * t;
  impl_->drawColor(tk::mixColor(minColor, maxColor, t), text_.alpha);
  switch (direction) {
    case 1:
      impl_->fillRect(x2 - w, y1, x2, y2);
      break;
    case 2:
      impl_->fillRect(x1, y1, x2, y1 + h);
      break;
    case 3:
      impl_->fillRect(x1, y2 - h, x2, y2);
      break;
    default:
      impl_->fillRect(x1, y1, x1 + w, y2);
      break;
  }
  if (showBorder) {
    impl_->drawColor(tk::kBlack, text_.alpha);
    impl_->outlineRect(x1, y1, x2, y2);
  }
}

double SdlCanvas::textWidth(const std::string& utf8) {
  return tk::measureTextWidth(&impl_->fonts, impl_->assets, text_.font, utf8);
}

double SdlCanvas::textHeight(const std::string& utf8) {
  return tk::measureTextHeight(&impl_->fonts, impl_->assets, text_.font, utf8);
}

void SdlCanvas::turnAhead(tk::SpriteId sprite, int frame) {
  // Only our own blending keeps turned pictures (the window's sprites may go to it as soon as
  // the first frame finds the window without a graphics card). A graphics card turns the
  // texture as it draws: the texture is made now instead.
  if (!impl_->softTarget || sprite < 0 || sprite >= impl_->assets.spriteCount()) return;
  if (impl_->accelerated())
    impl_->spriteTexture(sprite, frame);
  else
    impl_->turnAhead(sprite, frame);
}

bool SdlCanvas::fittedSizeFor(const tk::SpriteDef& d, float scale, int& w, int& h) {
  if (scale <= 0 || scale >= 1) return false;
  if (d.w < tk::kDisplayWidth || d.h < tk::kDisplayHeight) return false;
  // Whole pixels, the last one possibly cut by the letterbox: each texture pixel then falls on
  // one of the window's.
  w = int(std::ceil(d.w * scale - 0.01));
  h = int(std::ceil(d.h * scale - 0.01));
  return w > 0 && h > 0;
}

Picture SdlCanvas::texturePicture(const tk::SpriteDef& d, const tk::Image& img, float scale, int& w,
                                  int& h) {
  if (fittedSizeFor(d, scale, w, h)) return shrunk(img, w, h, 1 / scale);
  w = h = 0;
  return picture(img);
}

void SdlCanvas::adoptPicture(tk::SpriteId sprite, int frame, Picture pic, int w, int h,
                             float scale) {
  int64_t key = Impl::spriteKey(impl_->assets.spriteDef(sprite), sprite, frame);
  if (impl_->sprites.count(key)) return;  // already drawn
  impl_->ahead[key] = Impl::Ahead{std::move(pic), w, h, scale};
}

void SdlCanvas::screenChanged(const std::vector<std::pair<tk::SpriteId, int>>& next) {
  std::vector<std::pair<tk::SpriteId, int>> valid;
  for (auto [id, f] : next)
    if (id >= 0 && id < impl_->assets.spriteCount()) valid.emplace_back(id, f);
  // A page without threads makes each picture where it is first drawn.
  if (tk::workThreads() < 2) valid.clear();
  impl_->screenChanged(valid);
}

void SdlCanvas::fitPicturesToWindow(bool on) {
  if (on == impl_->fitToWindow) return;
  impl_->dropFitted();
  impl_->fitToWindow = on;
}

void SdlCanvas::paintElsewhere(std::function<bool(tk::SpriteId, int)> ask) {
  impl_->elsewhere = std::move(ask);
}

bool SdlCanvas::drewText(const std::string& line) const {
  // Each line drawn marks its texture with the frame; the key is the font, \x01, the line.
  for (const auto& [key, t] : impl_->texts) {
    size_t cut = key.find('\x01');
    if (t.used == impl_->frame && cut != std::string::npos &&
        key.compare(cut + 1, std::string::npos, line) == 0)
      return true;
  }
  return false;
}

int SdlCanvas::cachedSprites() const { return int(impl_->sprites.size()); }
int SdlCanvas::cachedTexts() const { return int(impl_->texts.size()); }

size_t SdlCanvas::cachedSpritePixels() const {
  size_t n = 0;
  for (const auto& [key, tex] : impl_->sprites) {
    int w = 0, h = 0;
    if (tex && SDL_QueryTexture(tex, nullptr, nullptr, &w, &h) == 0) n += size_t(w) * size_t(h);
  }
  return n;
}

}  // namespace tk::sdl
