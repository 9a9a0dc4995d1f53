// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "art/art.h"
#include "platform/assets.h"
#include "platform/sdl/fonts.h"

namespace {

using tronkel::art::buildAssets;

// Walks sprite ids from 0 up and fetches each frame's image; the count is asserted first because
// an empty registry would let the loop pass without checking anything.
TEST(Art, EverySpritePaintsItsSizeWithVisiblePixels) {
  tk::Assets a;
  buildAssets(a);
  ASSERT_GT(a.spriteCount(), 0);
  for (int id = 0; id < a.spriteCount(); ++id) {
    const tk::SpriteDef& d = a.spriteDef(id);
    for (int f = 0; f < d.frames; ++f) {
      const tk::Image& img = a.image(id, f);
      EXPECT_EQ(img.w, d.w) << d.name;
      EXPECT_EQ(img.h, d.h) << d.name;
      size_t opaque = 0;
      // Pixels take four bytes with alpha last, so the walk starts at byte 3 and steps by 4.
      for (size_t i = 3; i < img.rgba.size(); i += 4) opaque += img.rgba[i] > 0;
      // Bytes / 4 is the pixel count and / 10 a tenth of it: a 100 by 50 frame has 20000 bytes, so
      // more than 500 pixels must have some alpha.
      EXPECT_GT(opaque, img.rgba.size() / 4 / 10) << d.name << " frame " << f;
    }
  }
}

TEST(Art, SpineSpritesHaveTheirOrigins) {
  tk::Assets a;
  buildAssets(a);
  struct Case {
    const char* name;
    double ox, oy;
  } cases[] = {{"spr_titulo", 600, 250}, {"spr_boton", 260, 55}, {"spr_fondo_inicio", 0, 0}};
  for (const Case& c : cases) {
    const tk::SpriteDef& d = a.spriteDef(a.sprite(c.name));
    EXPECT_EQ(d.ox, c.ox) << c.name;
    EXPECT_EQ(d.oy, c.oy) << c.name;
  }
  const tk::SpriteDef& bg = a.spriteDef(a.sprite("spr_fondo_inicio"));
  EXPECT_EQ(bg.w, tk::kDisplayWidth);
  EXPECT_EQ(bg.h, tk::kDisplayHeight);
}

TEST(Art, TheFontsExistAndOpen) {
  tk::Assets a;
  buildAssets(a);
  for (const char* name : {"ftn_puntaje", "ftn_tam_minimo", "ftn_tam_normal", "ftn_tam_muy_peque",
                           "ftn_online_score", "ftn_online_score1", "ftn_boton_modo"})
    EXPECT_NO_THROW(a.font(name)) << name;
  // The count matches the list above, so a font added to the assets has to be added there too.
  EXPECT_EQ(a.fontCount(), 7);
  tk::sdl::Fonts fonts(a);
  std::string error;
  EXPECT_TRUE(fonts.load(error)) << error;
}

TEST(Art, SoundsSynthesiseAtAModestLevelAndSongsLoopCleanly) {
  tk::Assets a;
  buildAssets(a);
  EXPECT_NO_THROW(a.sound("snd_aceptar"));
  int songs = 0;
  for (int id = 0; id < a.soundCount(); ++id) {
    const tk::SoundDef& d = a.soundDef(id);
    ASSERT_TRUE(d.synth) << d.name;
    std::vector<int16_t> s = d.synth();
    ASSERT_FALSE(s.empty()) << d.name;
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    // Integer division makes the accepted peaks 6554 to 16382, out of 32767.
    EXPECT_GT(peak, 32767 / 5) << d.name;
    EXPECT_LT(peak, 32767 / 2) << d.name;
    // Effects stop here; length and loop limits apply to songs alone.
    if (!d.song) continue;
    ++songs;
    double seconds = double(s.size()) / tk::kSampleRate;
    EXPECT_GE(seconds, 8) << d.name;
    EXPECT_LE(seconds, 16.5) << d.name;
    // The loop point must not click: the end runs into the start.
    EXPECT_LT(std::abs(int(s.back()) - int(s.front())), 600) << d.name;
    // The difference alone would accept two equally loud ends, so the start must also lie near
    // zero.
    EXPECT_LT(std::abs(int(s.front())), 600) << d.name;
  }
  EXPECT_EQ(songs, 4);
  for (const char* name : {"cancionfondo1", "cancionfondo2", "cancionfondo3", "cancionfondo4"})
    EXPECT_TRUE(a.soundDef(a.sound(name)).song) << name;
}

}  // namespace
