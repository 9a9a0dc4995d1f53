// SPDX-License-Identifier: MIT
// The SDL canvas drawn offscreen and read back from the PNG it writes.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/assets.h"
#include "platform/picture_cache.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/sdl/shot.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_dir.h"

namespace {

// A 40x20 sprite, red on its left half and blue on its right.
tk::SpriteId addHalves(tk::Assets& a, double ox, double oy) {
  return a.addSprite({"spr_mitades", 40, 20, ox, oy, 1, {}, [](tk::Image& img, int) {
                        for (int y = 0; y < img.h; ++y)
                          for (int x = 0; x < img.w; ++x) {
                            uint8_t* p = &img.rgba[(size_t(y) * img.w + x) * 4];
                            p[0] = x < 20 ? 255 : 0;
                            p[2] = x < 20 ? 0 : 255;
                            p[3] = 255;
                          }
                      }});
}

using tronkel::test::Picture;

Picture load(const std::string& path) { return tronkel::test::loadPng(path); }

bool near(tk::Color a, tk::Color b, int tol = 8) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

class SdlCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = assets.addFont({"ftn_prueba", "DejaVuSans.ttf", 40});
    halves = addHalves(assets, 10, 0);
    std::string error;
    ASSERT_TRUE(fonts.load(error)) << error;
  }
  tk::Assets assets;
  tk::FontId font = tk::kNoFont;
  tk::SpriteId halves = tk::kNoSprite;
  tk::sdl::Fonts fonts{assets};
  tronkel::test::TempDir dir;
};

TEST_F(SdlCanvasTest, DrawsWhereTheViewPutsItAndWritesAPng) {
  tk::sdl::ShotRenderer shot(assets, fonts);
  ASSERT_TRUE(shot.ok());
  tk::Canvas& c = shot.canvas();
  c.beginFrame(100, 50);  // room (x, y) lands at screen (x - 100, y - 50)
  c.setColor({255, 0, 0});
  c.drawRect(200, 150, 300, 250);                // screen 100..200 x 100..200
  c.drawSprite(halves, 0, 600, 450);             // screen 490..530 x 400..420
  c.drawSprite(halves, 0, 1000, 450, -1, 1);     // mirrored about its origin: 870..910
  c.drawSprite(halves, 0, 1300, 650, 1, 1, 90);  // turned a quarter counter-clockwise
  c.setColor({0, 255, 0});
  c.drawCircle(1600, 250, 40);  // centre at screen (1500, 200)
  c.drawHealthBar(200, 850, 400, 890, 50, {60, 60, 60}, {255, 0, 0}, {0, 0, 255}, 0, true, false);
  c.setColor(tk::kWhite);
  c.setFont(font);
  c.drawText(1300, 850, "HOLA");  // screen from (1200, 800)
  c.endFrame();
  std::string path = (dir.path() / "shot.png").string(), error;
  ASSERT_TRUE(shot.savePng(path, error)) << error;

  Picture pic = load(path);
  ASSERT_TRUE(pic.s);
  EXPECT_EQ(pic.s->w, tk::kDisplayWidth);
  EXPECT_EQ(pic.s->h, tk::kDisplayHeight);
  struct Case {
    int x, y;
    tk::Color want;
    const char* what;
  } cases[] = {
      {150, 150, {255, 0, 0}, "rectangle"},
      {250, 150, {0, 0, 0}, "right of the rectangle"},
      {50, 50, {0, 0, 0}, "above the view's corner"},
      {495, 410, {255, 0, 0}, "sprite's left half"},
      {525, 410, {0, 0, 255}, "sprite's right half"},
      {875, 410, {0, 0, 255}, "mirrored sprite: blue now on the left"},
      {905, 410, {255, 0, 0}, "mirrored sprite: red now on the right"},
      {865, 410, {0, 0, 0}, "left of the mirrored sprite"},
      {1210, 595, {255, 0, 0}, "turned sprite: red just above its origin"},
      {1210, 578, {0, 0, 255}, "turned sprite: blue further up"},
      {1230, 610, {0, 0, 0}, "turned sprite: nothing right of its origin"},
      {1500, 200, {0, 255, 0}, "circle's centre"},
      {1500, 250, {0, 0, 0}, "outside the circle"},
      {140, 820, {128, 0, 128}, "health bar's fill, half way from red to blue"},
      {280, 820, {60, 60, 60}, "health bar's back"},
  };
  for (const Case& k : cases) {
    tk::Color got = pic.at(k.x, k.y);
    EXPECT_TRUE(near(got, k.want))
        << k.what << ": got " << int(got.r) << "," << int(got.g) << "," << int(got.b);
  }
  int white = 0;
  double w = fonts.width(font, "HOLA"), h = fonts.lineHeight(font);
  for (int y = 800; y < 800 + int(h); ++y)
    for (int x = 1200; x < 1200 + int(w); ++x) white += near(pic.at(x, y), tk::kWhite, 40);
  EXPECT_GT(white, 200);
  EXPECT_TRUE(near(pic.at(1200 + int(w) + 20, 820), tk::kBlack)) << "right of the text";
}

// An opaque picture is copied plainly only at full opacity: faded it still blends, and turned
// with a mirror its corners stay see-through. An outline rings its text in the outline colour.
TEST_F(SdlCanvasTest, OpaquePicturesStillFadeAndOutlinesRingTheirText) {
  tk::sdl::ShotRenderer shot(assets, fonts);
  ASSERT_TRUE(shot.ok());
  tk::Canvas& c = shot.canvas();
  c.beginFrame(0, 0);
  c.setColor(tk::kWhite);
  c.drawRect(0, 0, 800, 400);
  c.drawSprite(halves, 0, 110, 100);                            // full opacity: 100..140 x 100..120
  c.drawSprite(halves, 0, 310, 100, 1, 1, 0, tk::kWhite, 0.5);  // half faded over white
  c.drawSprite(halves, 0, 510, 200, -4, 4, 45);                 // mirrored, large, turned
  c.setFont(font);
  c.setHAlign(tk::HAlign::Left);
  c.setVAlign(tk::VAlign::Top);
  c.setColor(tk::kWhite);
  c.drawTextOutlined(1000, 500, "HOLA", {255, 0, 0}, 3);
  c.endFrame();
  std::string path = (dir.path() / "shot.png").string(), error;
  ASSERT_TRUE(shot.savePng(path, error)) << error;
  Picture pic = load(path);
  ASSERT_TRUE(pic.s);

  EXPECT_TRUE(near(pic.at(105, 110), {255, 0, 0}));
  EXPECT_TRUE(near(pic.at(305, 110), {255, 128, 128}, 12)) << "a faded picture blends";
  // Around the turned picture the white shows through: no black corners of its box.
  int black = 0, coloured = 0;
  for (int y = 20; y < 380; ++y)
    for (int x = 340; x < 700; ++x) {
      black += near(pic.at(x, y), tk::kBlack, 40);
      coloured += !near(pic.at(x, y), tk::kWhite, 40);
    }
  EXPECT_GT(coloured, 5000) << "the turned picture is there";
  EXPECT_EQ(black, 0) << "turned corners see-through";

  double w = fonts.width(font, "HOLA"), h = fonts.lineHeight(font);
  int red = 0, white = 0, farRed = 0;
  for (int y = 490; y < 510 + int(h); ++y)
    for (int x = 990; x < 1010 + int(w); ++x) {
      tk::Color p = pic.at(x, y);
      bool inside = x >= 996 && x < 1004 + int(w) && y >= 496 && y < 504 + int(h);
      if (near(p, {255, 0, 0}, 40)) (inside ? red : farRed) += 1;
      white += near(p, tk::kWhite, 40);
    }
  EXPECT_GT(red, 300) << "the outline";
  EXPECT_GT(white, 200) << "the text over it";
  EXPECT_EQ(farRed, 0) << "the outline stays within its width";
}

// Sprites drawn by the canvas itself look as SDL's software renderer draws them: scaled up and
// down, faded, tinted, turned, cut by the picture's edges, over a coloured ground.
TEST_F(SdlCanvasTest, OurSpritesMatchSdlsSoftwareRendererPixelByPixel) {
  tk::SpriteId ramp =
      assets.addSprite({"spr_rampa", 37, 23, 18, 11, 1, {}, [](tk::Image& img, int) {
                          for (int y = 0; y < img.h; ++y)
                            for (int x = 0; x < img.w; ++x) {
                              uint8_t* p = &img.rgba[(size_t(y) * img.w + x) * 4];
                              p[0] = uint8_t(x * 7);
                              p[1] = uint8_t(255 - y * 11);
                              p[2] = uint8_t((x * y) % 256);
                              p[3] = uint8_t(x == 0 ? 0 : std::min(255, 40 + x * 6 + y * 3));
                            }
                        }});
  struct Draw {
    tk::SpriteId sprite;
    double x, y, xscale, yscale, angle;
    tk::Color tint;
    double alpha;
  } draws[] = {
      {ramp, 300.4, 200.7, 1, 1, 0, tk::kWhite, 1},
      {ramp, 500, 200, 3.3, 2.1, 0, tk::kWhite, 0.6},
      {ramp, 700.6, 200.2, 0.45, 0.8, 0, tk::kWhite, 0.75},
      {ramp, 900, 300, 2.7, 2.7, 33, tk::kWhite, 0.4},
      {ramp, 1100, 300, 1.9, 1.9, 200, {200, 90, 30}, 0.9},
      {ramp, 1300, 300, 1, 1, 0, {10, 250, 128}, 1},
      {ramp, 5, 500, 4, 4, 0, tk::kWhite, 0.8},     // cut by the left edge
      {ramp, 1915, 1075, 5, 3, 17, tk::kWhite, 1},  // cut by the right and bottom edges
      {halves, 600, 700, 2.5, 1.5, 0, tk::kWhite, 1},
      {halves, 800, 700, 1, 1, 120, tk::kWhite, 0.3},
      {halves, 1000, 700, 0.3, 0.3, 0, tk::kWhite, 1},
  };
  Picture pictures[2];
  for (auto sprites : {tk::sdl::ShotRenderer::Sprites::Ours, tk::sdl::ShotRenderer::Sprites::Sdl}) {
    tk::sdl::ShotRenderer shot(assets, fonts, sprites);
    ASSERT_TRUE(shot.ok());
    tk::Canvas& c = shot.canvas();
    c.beginFrame(0, 0);
    c.setColor({40, 90, 160});
    c.drawRect(0, 0, 1920, 1080);
    for (const Draw& d : draws)
      c.drawSprite(d.sprite, 0, d.x, d.y, d.xscale, d.yscale, d.angle, d.tint, d.alpha);
    c.endFrame();
    std::string path = (dir.path() / "shot.png").string(), error;
    ASSERT_TRUE(shot.savePng(path, error)) << error;
    pictures[sprites == tk::sdl::ShotRenderer::Sprites::Sdl] = load(path);
    ASSERT_TRUE(pictures[sprites == tk::sdl::ShotRenderer::Sprites::Sdl].s);
  }
  // SDL's own unscaled blend of see-through edges rounds a little otherwise than its general
  // blend, which ours follows: a few levels at most.
  tronkel::test::Difference d = tronkel::test::difference(pictures[0], pictures[1], 2);
  EXPECT_LE(d.largest, 4);
  EXPECT_LE(d.beyondSmall, size_t(tk::kDisplayWidth) * tk::kDisplayHeight / 5000);
}

TEST_F(SdlCanvasTest, FontMetricsFollowTheText) {
  EXPECT_GT(fonts.width(font, "abcd"), fonts.width(font, "ab"));
  EXPECT_GT(fonts.width(font, "ab"), 0);
  EXPECT_EQ(fonts.width(font, ""), 0);
  double line = fonts.lineHeight(font);
  EXPECT_GE(line, 40);
  EXPECT_LT(line, 60);
  tk::sdl::ShotRenderer shot(assets, fonts);
  shot.canvas().setFont(font);
  EXPECT_DOUBLE_EQ(shot.canvas().textHeight("uno\ndos"), 2 * line);
  EXPECT_DOUBLE_EQ(shot.canvas().textWidth("uno\ndos largo"), fonts.width(font, "dos largo"));
}

TEST_F(SdlCanvasTest, AMissingFontFileIsOneClearError) {
  tk::sdl::Fonts missing(assets, dir.str());
  std::string error;
  EXPECT_FALSE(missing.load(error));
  EXPECT_NE(error.find("ftn_prueba"), std::string::npos) << error;
  EXPECT_NE(error.find("DejaVuSans.ttf"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_GT(missing.width(font, "abc"), 0);  // still measures, by guess
}

TEST_F(SdlCanvasTest, AClipBoxCutsDrawingUntilItIsCleared) {
  tk::sdl::ShotRenderer shot(assets, fonts);
  ASSERT_TRUE(shot.ok());
  tk::Canvas& c = shot.canvas();
  c.beginFrame(100, 0);
  c.setClip({300, 100, 500, 300});  // room units: screen 200..400 x 100..300
  c.setColor({255, 0, 0});
  c.drawRect(200, 50, 700, 400);
  c.clearClip();
  c.setColor({0, 0, 255});
  c.drawRect(1100, 50, 1200, 150);  // after the clip: whole
  c.endFrame();
  std::string path = (dir.path() / "clip.png").string(), error;
  ASSERT_TRUE(shot.savePng(path, error)) << error;
  Picture pic = load(path);
  ASSERT_TRUE(pic.s);
  struct Case {
    int x, y;
    tk::Color want;
    const char* what;
  } cases[] = {
      {210, 110, {255, 0, 0}, "inside the box"},
      {390, 290, {255, 0, 0}, "the box's far corner"},
      {150, 200, {0, 0, 0}, "left of the box"},
      {450, 200, {0, 0, 0}, "right of the box"},
      {300, 70, {0, 0, 0}, "above the box"},
      {300, 350, {0, 0, 0}, "below the box"},
      {1010, 60, {0, 0, 255}, "drawn after the box was cleared"},
  };
  for (const Case& k : cases) {
    tk::Color got = pic.at(k.x, k.y);
    EXPECT_TRUE(near(got, k.want))
        << k.what << ": got " << int(got.r) << "," << int(got.g) << "," << int(got.b);
  }
}

// A window on a graphics card's renderer (the offscreen driver's OpenGL), with the layout
// letterboxed into it as in the game's window; skips where there is no such renderer.
class CardWindow {
 public:
  CardWindow(int w, int h) {
    // Started once and left up: closing it unloads the graphics driver, whose memory kept for
    // the process would then be reported as lost without a name to know it by.
    static const bool video = SDL_VideoInit("offscreen") == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    if (!video) return;
    window_ = SDL_CreateWindow("prueba", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
        (info.flags & SDL_RENDERER_ACCELERATED))
      SDL_RenderSetLogicalSize(renderer_, tk::kDisplayWidth, tk::kDisplayHeight);
    else if (renderer_) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
  }
  ~CardWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
  }
  SDL_Renderer* renderer() const { return renderer_; }
  void resize(int w, int h) { SDL_SetWindowSize(window_, w, h); }
  // What the last frame drew, read back before it is shown.
  Picture pixels() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    Picture p;
    p.s.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_RenderSetViewport(renderer_, nullptr);  // the whole window, bars and all
    if (p.s && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, p.s->pixels,
                                    p.s->pitch) != 0)
      p.s.reset();
    SDL_RenderSetLogicalSize(renderer_, tk::kDisplayWidth, tk::kDisplayHeight);  // the letterbox
    return p;
  }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

// A full-screen picture with detail down to single pixels: stripes, a ramp and lone stars.
tk::SpriteId addBusyBackground(tk::Assets& a) {
  return a.addSprite({"spr_fondo_prueba",
                      tk::kDisplayWidth,
                      tk::kDisplayHeight,
                      0,
                      0,
                      1,
                      {},
                      [](tk::Image& img, int) {
                        for (int y = 0; y < img.h; ++y)
                          for (int x = 0; x < img.w; ++x) {
                            uint8_t* p = &img.rgba[(size_t(y) * img.w + x) * 4];
                            bool star = (x * 31 + y * 17) % 997 == 0;
                            p[0] = star ? 255 : uint8_t(x % 2 ? 220 : 30);
                            p[1] = star ? 255 : uint8_t(y * 255 / img.h);
                            p[2] = star ? 255 : uint8_t((x / 3 + y / 5) % 2 ? 200 : 60);
                            p[3] = 255;
                          }
                      }});
}

// A full-screen picture of one opaque colour, `value` in RGBA channel `channel`, whose paintings
// are counted in `paints`.
tk::SpriteId addCountedBackground(tk::Assets& a, const char* name, int channel, uint8_t value,
                                  int& paints) {
  return a.addSprite({name,
                      tk::kDisplayWidth,
                      tk::kDisplayHeight,
                      0,
                      0,
                      1,
                      {},
                      [&paints, channel, value](tk::Image& img, int) {
                        ++paints;
                        for (size_t i = 0; i < img.rgba.size(); i += 4)
                          img.rgba[i + size_t(channel)] = value, img.rgba[i + 3] = 255;
                      }});
}

// A full-screen picture in a window smaller than the layout gets a texture of the window's
// size, and the window shows the same picture as from the whole texture, to a level or two a
// channel; a window as large as the layout or larger keeps the whole texture.
TEST_F(SdlCanvasTest, FullScreenPicturesFitASmallerWindowAndLookTheSame) {
  tk::SpriteId fondo = addBusyBackground(assets);
  struct Case {
    int w, h;
    size_t texturePixels;
  } cases[] = {
      {1280, 720, 1280 * 720},
      {1000, 700, 1000 * 563},  // letterboxed: the picture covers 1000 x 562.5 pixels
      {1920, 1080, 1920 * 1080},
      {2400, 1350, 1920 * 1080},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h));
    CardWindow window(k.w, k.h);
    if (!window.renderer()) GTEST_SKIP() << "no OpenGL renderer offscreen";
    Picture shown[2];
    for (bool fit : {false, true}) {
      tk::sdl::SdlCanvas c(window.renderer(), assets, fonts);
      c.fitPicturesToWindow(fit);
      c.beginFrame(0, 0);
      c.drawSprite(fondo, 0, 0, 0, 1, 1, 0, tk::kWhite, 1);
      c.endFrame();
      EXPECT_EQ(c.cachedSpritePixels(), fit ? k.texturePixels : size_t(1920 * 1080));
      shown[fit] = window.pixels();
      ASSERT_TRUE(shown[fit].s);
    }
    tronkel::test::Difference d = tronkel::test::difference(shown[0], shown[1], 2);
    EXPECT_LE(d.largest, 2);
    EXPECT_LE(d.beyondSmall, size_t(k.w) * size_t(k.h) / 200);
  }
}

// A resized window keeps its textures through a drag; once the size holds for half a second
// the full-screen picture is made again for it.
TEST_F(SdlCanvasTest, AResizedWindowFitsItsPicturesAgainOnceTheSizeHolds) {
  tk::SpriteId fondo = addBusyBackground(assets);
  CardWindow window(1280, 720);
  if (!window.renderer()) GTEST_SKIP() << "no OpenGL renderer offscreen";
  tk::sdl::SdlCanvas c(window.renderer(), assets, fonts);
  auto frame = [&] {
    c.beginFrame(0, 0);
    c.drawSprite(fondo, 0, 0, 0, 1, 1, 0, tk::kWhite, 1);
    c.endFrame();
  };
  frame();
  EXPECT_EQ(c.cachedSpritePixels(), size_t(1280 * 720));
  window.resize(1600, 900);
  for (int i = 0; i < 25; ++i) frame();
  EXPECT_EQ(c.cachedSpritePixels(), size_t(1280 * 720)) << "still the old size a moment on";
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(c.cachedSpritePixels(), size_t(1600 * 900));
  window.resize(1920, 1080);
  for (int i = 0; i < 35; ++i) frame();
  EXPECT_EQ(c.cachedSpritePixels(), size_t(1920 * 1080)) << "the whole picture, unshrunk";
}

// Once another screen is up, a full-screen picture gives its texture back after a second or two
// and a small one keeps it longer; drawn again, the big one comes back from the pictures kept
// on disk, unpainted, and shows the same as before.
TEST_F(SdlCanvasTest, BigPicturesNotDrawnForAMomentAreLetGoAndComeBackTheSame) {
  tk::SpriteId fondo = addBusyBackground(assets);
  int paints = 0;
  tk::SpriteId counted = addCountedBackground(assets, "spr_fondo_contado2", 1, 90, paints);
  assets.usePictureCache(std::make_shared<tk::PictureCache>(dir.path(), "prueba"));
  CardWindow window(1280, 720);
  if (!window.renderer()) GTEST_SKIP() << "no OpenGL renderer offscreen";
  tk::sdl::SdlCanvas c(window.renderer(), assets, fonts);
  auto frame = [&](tk::SpriteId big) {
    c.beginFrame(0, 0);
    if (big != tk::kNoSprite) c.drawSprite(big, 0, 0, 0, 1, 1, 0, tk::kWhite, 1);
    c.drawSprite(halves, 0, 600, 450, 1, 1, 0, tk::kWhite, 1);
    c.endFrame();
  };
  frame(fondo);
  Picture before = window.pixels();
  frame(counted);
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(c.cachedSprites(), 3);
  assets.finish();  // what waits for the disk is written
  for (int i = 0; i < 30; ++i) frame(tk::kNoSprite);
  EXPECT_EQ(c.cachedSprites(), 3) << "kept through a moment";
  for (int i = 0; i < 100; ++i) frame(tk::kNoSprite);
  EXPECT_EQ(c.cachedSprites(), 1) << "only the small sprite is still held";
  frame(counted);
  EXPECT_EQ(paints, 1) << "read back from the disk, not painted again";
  frame(fondo);
  Picture after = window.pixels();
  ASSERT_TRUE(before.s && after.s);
  EXPECT_EQ(tronkel::test::difference(before, after, 0).largest, 0);
}

// A picture made ahead in the form a frame's texture takes is what its first draw shows, with no
// painting; one of another form is passed over and the frame made as ever.
TEST_F(SdlCanvasTest, APictureMadeAheadIsDrawnOnlyInTheFormItIsWanted) {
  int paints = 0;
  tk::SpriteId fondo = addCountedBackground(assets, "spr_fondo_contado", 0, 200, paints);
  CardWindow window(1280, 720);
  if (!window.renderer()) GTEST_SKIP() << "no OpenGL renderer offscreen";
  const float scale = 1280.f / tk::kDisplayWidth;
  auto green = [](int w, int h) {
    tk::sdl::Picture p;
    p.w = w;
    p.h = h;
    p.px.assign(size_t(w) * size_t(h), 0xFF00C800u);  // ARGB
    p.opaque = true;
    return p;
  };
  struct Case {
    const char* what;
    int w, h;  // the picture made ahead
    bool used;
  } cases[] = {{"the window's size", 1280, 720, true}, {"another size", 1000, 563, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    paints = 0;
    tk::sdl::SdlCanvas c(window.renderer(), assets, fonts);
    c.adoptPicture(fondo, 0, green(k.w, k.h), k.w, k.h, scale);
    c.beginFrame(0, 0);
    c.drawSprite(fondo, 0, 0, 0, 1, 1, 0, tk::kWhite, 1);
    c.endFrame();
    Picture shown = window.pixels();
    ASSERT_TRUE(shown.s);
    tk::Color mid = shown.at(640, 360);
    EXPECT_TRUE(near(mid, k.used ? tk::Color{0, 200, 0} : tk::Color{200, 0, 0}))
        << int(mid.r) << "," << int(mid.g) << "," << int(mid.b);
    EXPECT_EQ(paints, k.used ? 0 : 1);
    assets.forget(fondo, 0);
  }
}

// A page's painter paints in a web worker: a frame it will bring is left out of the frames drawn
// until the assets have it, then drawn as it was painted there; with no painter to ask, a frame
// is painted here as before.
TEST_F(SdlCanvasTest, AFramePaintedElsewhereIsLeftOutUntilItArrives) {
  int paints = 0;
  auto solid = [&paints](tk::Color col) {
    return [&paints, col](tk::Image& img, int) {
      ++paints;
      for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = col.r;
        img.rgba[i + 1] = col.g;
        img.rgba[i + 2] = col.b;
        img.rgba[i + 3] = 255;
      }
    };
  };
  tk::SpriteId far = assets.addSprite({"spr_lejana", 40, 20, 0, 0, 1, {}, solid({200, 0, 0})});
  tk::SpriteId here = assets.addSprite({"spr_cercana", 40, 20, 0, 0, 1, {}, solid({0, 0, 200})});
  tk::sdl::ShotRenderer shot(assets, fonts, tk::sdl::ShotRenderer::Sprites::Sdl);
  ASSERT_TRUE(shot.ok());
  auto* canvas = dynamic_cast<tk::sdl::SdlCanvas*>(&shot.canvas());
  ASSERT_NE(canvas, nullptr);
  std::vector<tk::SpriteId> asked;
  canvas->paintElsewhere([&](tk::SpriteId id, int frame) {
    EXPECT_EQ(frame, 0);
    asked.push_back(id);
    return id == far;  // the painter brings only this one
  });
  const std::string path = (dir.path() / "shot.png").string();
  auto frame = [&] {
    tk::Canvas& c = shot.canvas();
    c.beginFrame(0, 0);
    c.drawSprite(far, 0, 100, 100);
    c.drawSprite(here, 0, 300, 100);
    c.endFrame();
    std::string error;
    EXPECT_TRUE(shot.savePng(path, error)) << error;
    return load(path);
  };
  for (int i = 0; i < 2; ++i) {
    Picture p = frame();
    ASSERT_TRUE(p.s);
    EXPECT_TRUE(near(p.at(120, 110), tk::kBlack)) << "left out while it is painted elsewhere";
    EXPECT_TRUE(near(p.at(320, 110), {0, 0, 200})) << "no painter for it: painted here";
  }
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(asked, (std::vector<tk::SpriteId>{far, here, far})) << "asked again until it comes";
  tk::Image green(40, 20);
  for (size_t i = 0; i < green.rgba.size(); i += 4) green.rgba[i + 1] = green.rgba[i + 3] = 255;
  ASSERT_TRUE(assets.adopt(far, 0, std::move(green)));
  Picture p = frame();
  ASSERT_TRUE(p.s);
  EXPECT_TRUE(near(p.at(120, 110), {0, 255, 0})) << "drawn as it was painted elsewhere";
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(asked.size(), 3u);
}

// The page's tests ask whether a line was on the last frame (in any font).
TEST_F(SdlCanvasTest, ALineOfTextIsKnownToBeDrawnOnlyOnItsFrame) {
  tk::sdl::ShotRenderer shot(assets, fonts);
  ASSERT_TRUE(shot.ok());
  auto* canvas = dynamic_cast<tk::sdl::SdlCanvas*>(&shot.canvas());
  ASSERT_NE(canvas, nullptr);
  tk::Canvas& c = shot.canvas();
  c.beginFrame(0, 0);
  c.setFont(font);
  c.drawText(100, 100, "Sin conexión\nOtra línea");
  c.endFrame();
  EXPECT_TRUE(canvas->drewText("Sin conexión"));
  EXPECT_TRUE(canvas->drewText("Otra línea"));
  EXPECT_FALSE(canvas->drewText("Sin conexi"));
  EXPECT_FALSE(canvas->drewText("Sin conexión\nOtra línea"));
  c.beginFrame(0, 0);
  c.endFrame();
  EXPECT_FALSE(canvas->drewText("Sin conexión")) << "the next frame did not draw it";
}

}  // namespace

namespace {

// A canvas that draws its sprites itself into a surface wider than the layout, so that the
// layout is letterboxed between two bars.
struct WideSurface {
  static constexpr int kW = tk::kDisplayWidth + 80, kBar = 40;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kW, tk::kDisplayHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  WideSurface() {
    if (renderer) SDL_RenderSetLogicalSize(renderer, tk::kDisplayWidth, tk::kDisplayHeight);
  }
  ~WideSurface() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  // What a window's surface may hold before a frame: anything.
  void scribble() { SDL_FillRect(surface, nullptr, 0xFFFF00FFu); }
  uint32_t at(int x, int y) const {
    return static_cast<const uint32_t*>(
        surface->pixels)[size_t(y) * size_t(surface->pitch / 4) + size_t(x)];
  }
};

// The frame's clear is left out only where a full-screen opaque picture hides it; the bars
// around the layout are cleared all the same.
TEST_F(SdlCanvasTest, TheClearIsLeftOutOnlyUnderAFullScreenOpaquePicture) {
  int paints = 0;
  tk::SpriteId fondo = addCountedBackground(assets, "spr_fondo_azul", 2, 200, paints);
  WideSurface wide;
  ASSERT_NE(wide.renderer, nullptr);
  tk::sdl::SdlCanvas c(wide.renderer, assets, fonts, [&] { return wide.surface; });
  const uint32_t black = 0xFF000000u, blue = 0xFF0000C8u, red = 0xFFFF0000u;
  const int bar = WideSurface::kBar;
  struct Case {
    const char* what;
    std::function<void()> draw;
    uint32_t middle;  // at the layout's (960, 540)
    uint32_t corner;  // at the layout's (5, 5)
  } cases[] = {
      {"nothing drawn", [] {}, black, black},
      {"the picture", [&] { c.drawSprite(fondo, 0, 0, 0, 1, 1, 0, tk::kWhite, 1); }, blue, blue},
      {"a small sprite first",
       [&] {
         c.drawSprite(halves, 0, 960, 540, 1, 1, 0, tk::kWhite, 1);
         c.drawSprite(fondo, 0, 0, 0, 1, 1, 0, tk::kWhite, 1);
       },
       blue, blue},
      {"only a small sprite", [&] { c.drawSprite(halves, 0, 955, 530, 1, 1, 0, tk::kWhite, 1); },
       red, black},
      {"the picture faded", [&] { c.drawSprite(fondo, 0, 0, 0, 1, 1, 0, tk::kWhite, 200.0 / 255); },
       0xFF00009Cu, 0xFF00009Cu},
      {"the picture under a clip box",
       [&] {
         c.setClip({100, 100, 1800, 1000});
         c.drawSprite(fondo, 0, 0, 0, 1, 1, 0, tk::kWhite, 1);
         c.clearClip();
       },
       blue, black},
      {"a rectangle first",
       [&] {
         c.setColor({255, 0, 0});
         c.drawRect(900, 500, 1000, 600, false);
       },
       red, black},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    wide.scribble();
    c.beginFrame(0, 0);
    k.draw();
    c.endFrame();
    EXPECT_EQ(wide.at(bar + 960, 540), k.middle);
    EXPECT_EQ(wide.at(bar + 5, 5), k.corner);
    EXPECT_EQ(wide.at(5, 540), black) << "the left bar";
    EXPECT_EQ(wide.at(WideSurface::kW - 5, 1075), black) << "the right bar";
  }
}

// Text, outlined text and sprites under a clip box look the same whether the canvas blends them
// or SDL's software renderer does, but for rounding.
TEST_F(SdlCanvasTest, TextAndClippedSpritesMatchSdlsSoftwareRenderer) {
  Picture pictures[2];
  for (auto sprites : {tk::sdl::ShotRenderer::Sprites::Ours, tk::sdl::ShotRenderer::Sprites::Sdl}) {
    tk::sdl::ShotRenderer shot(assets, fonts, sprites);
    ASSERT_TRUE(shot.ok());
    tk::Canvas& c = shot.canvas();
    c.beginFrame(0, 0);
    c.setColor({40, 90, 160});
    c.drawRect(0, 0, 1920, 1080);
    c.setFont(font);
    c.setColor(tk::kWhite);
    c.drawText(100, 100, "¡Hola, señor Ñandú!");
    c.setColor({250, 200, 20});
    c.drawText(100, 200, "Puntaje: 2400\nRécord: 2210");
    c.text().alpha = 0.45;
    c.drawText(100, 400, "A medias");
    c.text().alpha = 1;
    c.setColor({109, 192, 110});
    c.drawTextOutlined(100, 500, "+50", {20, 40, 20}, 3);
    c.setClip({600, 600, 700, 650});
    c.drawSprite(halves, 0, 640, 610, 3, 3, 0, tk::kWhite, 1);
    c.drawText(600, 620, "cortado");
    c.clearClip();
    c.endFrame();
    std::string path = (dir.path() / "text.png").string(), error;
    ASSERT_TRUE(shot.savePng(path, error)) << error;
    pictures[sprites == tk::sdl::ShotRenderer::Sprites::Sdl] = load(path);
    ASSERT_TRUE(pictures[sprites == tk::sdl::ShotRenderer::Sprites::Sdl].s);
  }
  tronkel::test::Difference d = tronkel::test::difference(pictures[0], pictures[1], 2);
  EXPECT_LE(d.largest, 4);
  EXPECT_LE(d.beyondSmall, size_t(tk::kDisplayWidth) * tk::kDisplayHeight / 5000);
  // The clip box cuts our sprite as it cuts SDL's: nothing of it past the box's right edge.
  EXPECT_TRUE(near(pictures[0].at(705, 620), {40, 90, 160}, 0));
  EXPECT_TRUE(near(pictures[0].at(650, 620), {255, 0, 0}, 0));
}

// At a change of screen the next screen's backgrounds are made on the side and turned into
// textures before it draws them (no painting, no waiting in its first frame), the last screen's
// go at once, and a picture made ahead that no screen to come shows any more is let go.
TEST_F(SdlCanvasTest, TheNextScreensPicturesAreMadeAheadAndTheLastOnesGoAtTheChange) {
  int paintsA = 0, paintsB = 0, paintsC = 0;
  tk::SpriteId a = addCountedBackground(assets, "spr_fondo_a", 0, 200, paintsA);
  tk::SpriteId b = addCountedBackground(assets, "spr_fondo_b", 1, 200, paintsB);
  tk::SpriteId unused = addCountedBackground(assets, "spr_fondo_c", 2, 200, paintsC);
  CardWindow window(1280, 720);
  if (!window.renderer()) GTEST_SKIP() << "no OpenGL renderer offscreen";
  tk::sdl::SdlCanvas c(window.renderer(), assets, fonts);
  auto frame = [&](tk::SpriteId big) {
    c.beginFrame(0, 0);
    c.drawSprite(big, 0, 0, 0, 1, 1, 0, tk::kWhite, 1);
    c.drawSprite(halves, 0, 600, 450, 1, 1, 0, tk::kWhite, 1);
    c.endFrame();
  };
  frame(a);
  c.screenChanged({{b, 0}});
  // Made on a thread of its own, then turned into a texture in one of the frames that follow.
  for (int i = 0; i < 500 && c.cachedSprites() < 3; ++i) {
    frame(a);
    SDL_Delay(2);
  }
  EXPECT_EQ(c.cachedSprites(), 3) << "a, the small sprite, and b ahead of its screen";
  EXPECT_EQ(paintsB, 1);
  for (int i = 0; i < 200; ++i) frame(a);
  EXPECT_EQ(c.cachedSprites(), 3) << "kept however long its screen waits";

  frame(b);  // the next screen
  EXPECT_EQ(paintsB, 1) << "drawn from what was made ahead";
  Picture shown = window.pixels();
  ASSERT_TRUE(shown.s);
  EXPECT_TRUE(near(shown.at(100, 100), tk::Color{0, 200, 0}));
  c.screenChanged({{unused, 0}});
  EXPECT_EQ(c.cachedSprites(), 2) << "the last screen's background went at the change";
  c.screenChanged({});
  for (int i = 0; i < 50; ++i) frame(b);
  EXPECT_EQ(c.cachedSprites(), 2) << "nothing made for a screen that no longer comes";
  EXPECT_LE(paintsC, 1);
}

}  // namespace
