// SPDX-License-Identifier: MIT
#pragma once
// The canvas on an SDL renderer whose logical size is the 1920x1080 layout. The window and the
// offscreen shots both draw through it, so a shot shows exactly what the window would.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets.h"
#include "platform/canvas.h"
#include "platform/sdl/raster.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace tk::sdl {

class Fonts;

class SdlCanvas : public tk::Canvas {
 public:
  // The renderer stays owned by the caller and must outlive the canvas. A software renderer's
  // surface, given by `softTarget` (asked again each frame: a window's changes with its size),
  // gets its sprites drawn by the canvas itself, many times faster than SDL blends them.
  SdlCanvas(SDL_Renderer* renderer, const tk::Assets& assets, Fonts& fonts,
            std::function<SDL_Surface*()> softTarget = {});
  ~SdlCanvas() override;
  SdlCanvas(const SdlCanvas&) = delete;
  SdlCanvas& operator=(const SdlCanvas&) = delete;

  void beginFrame(double viewX, double viewY) override;
  void endFrame() override;
  // Blends the sprites still waiting and has SDL finish what it holds back: the renderer's
  // picture is whole after it (a frame's end does this; what is drawn after it needs it).
  void flush();
  void drawSprite(tk::SpriteId sprite, int frame, double x, double y, double xscale, double yscale,
                  double angle, tk::Color blend, double alpha) override;
  void drawText(double x, double y, const std::string& utf8) override;
  void drawTextOutlined(double x, double y, const std::string& utf8, tk::Color outline,
                        double width) override;
  void drawRect(double x1, double y1, double x2, double y2, bool outline) override;
  void drawCircle(double x, double y, double r, bool outline) override;
  void drawHealthBar(double x1, double y1, double x2, double y2, double amount, tk::Color back,
                     tk::Color minColor, tk::Color maxColor, int direction, bool showBack,
                     bool showBorder) override;
  void turnAhead(tk::SpriteId sprite, int frame) override;
  double textWidth(const std::string& utf8) override;
  double textHeight(const std::string& utf8) override;

  // Whether full-screen pictures get textures at the size they cover in a window smaller than
  // the layout (on by default; off draws them from textures at their whole size).
  void fitPicturesToWindow(bool on);
  // The size of the texture a full-screen picture gets in a window drawn at `scale` (the
  // window's pixels a layout unit), when it is made smaller; false when it keeps its whole size.
  static bool fittedSizeFor(const tk::SpriteDef& d, float scale, int& w, int& h);
  // The picture a frame's texture is made from in a window drawn at `scale`: shrunk to w x h
  // where fittedSizeFor says so, else whole (w = h = 0).
  static Picture texturePicture(const tk::SpriteDef& d, const tk::Image& img, float scale, int& w,
                                int& h);
  // A sprite frame's picture made ahead in the form its texture takes: shrunk to w x h for a
  // window drawn at `scale`, or whole (w = h = 0). Its first draw uses it when it wants just that
  // form, and otherwise makes its own; one the first frame does not draw is let go.
  void adoptPicture(tk::SpriteId sprite, int frame, Picture pic, int w, int h, float scale);
  // Pictures painted away from the drawing thread (a page's painter in a web worker): asked for
  // a frame that is not painted yet, `ask` answers true when the frame will be handed to the
  // assets later (Assets::adopt). The sprite is left out of the frames drawn until then, rather
  // than painted here while the page waits.
  void paintElsewhere(std::function<bool(tk::SpriteId, int)> ask);
  // Whether the last frame drew this line of text (in any font); for the page's tests.
  bool drewText(const std::string& line) const;

  // Call once a new screen has drawn its first frame: the big textures the last one drew go
  // now. The sprite frames in `next` (those the screens that may come next show first) are made
  // ahead, on threads of their own and in the form their first draw wants (for the window's
  // size of now), and then turned into textures one a frame: that draw only uses them. They are
  // kept until drawn; those made ahead that `next` no longer names are let go.
  void screenChanged(const std::vector<std::pair<tk::SpriteId, int>>& next);

  // While on, the game stands still under something else (an advert): what it drew last is
  // kept however long that lasts, and counts as drawn the moment it ends.
  void standStill(bool on);

  // Textures held for sprites and for text lines (for tests and the debug log).
  int cachedSprites() const;
  int cachedTexts() const;
  // The pixels of every sprite texture held.
  size_t cachedSpritePixels() const;

 protected:
  void applyClip() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tk::sdl
