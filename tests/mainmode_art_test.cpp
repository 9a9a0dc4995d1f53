// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "art/art.h"
#include "platform/assets.h"

namespace {

size_t visiblePixels(const tk::Image& img) {
  size_t n = 0;
  for (size_t i = 3; i < img.rgba.size(); i += 4) n += img.rgba[i] > 24;
  return n;
}

TEST(MainModeArt, EveryFrameOfEveryPicturePaintsSomethingVisible) {
  tk::Assets a;
  tronkel::art::registerMainModeArt(a);
  ASSERT_GT(a.spriteCount(), 30);
  for (int id = 0; id < a.spriteCount(); ++id) {
    const tk::SpriteDef& d = a.spriteDef(id);
    for (int f = 0; f < d.frames; ++f) {
      const tk::Image& img = a.image(id, f);
      ASSERT_EQ(img.w, d.w) << d.name;
      ASSERT_EQ(img.h, d.h) << d.name;
      EXPECT_GT(visiblePixels(img), size_t(d.w) * d.h / 20) << d.name << " frame " << f;
    }
  }
}

// Forty characters told apart at a glance: no two share a silhouette, so no character is a
// mere recolour of another.
TEST(MainModeArt, NoTwoCharactersShareAnOutline) {
  tk::Assets a;
  tronkel::art::registerMainModeArt(a);
  tk::SpriteId id = a.sprite("spr_personaje");
  ASSERT_EQ(a.spriteDef(id).frames, 40);
  for (int i = 0; i < 40; ++i)
    for (int j = i + 1; j < 40; ++j) {
      const tk::Image& p = a.image(id, i);
      const tk::Image& q = a.image(id, j);
      int outline = 0;
      for (size_t k = 3; k < p.rgba.size(); k += 4)
        outline += std::abs(int(p.rgba[k]) - int(q.rgba[k])) > 128;
      EXPECT_GT(outline, 150) << "characters " << i << " and " << j;
    }
}

// Every pickup is ringed light outside and dark inside, nearly all the way round (the bomb's
// spark may cross it), so that one of the two contrasts with whatever is behind it.
TEST(MainModeArt, EveryPickupHasALightAndADarkRim) {
  tk::Assets a;
  tronkel::art::registerMainModeArt(a);
  for (const char* name : {"spr_item", "spr_power_escudo", "spr_power_bomba", "spr_power_meencanta",
                           "spr_power_escolta_miniatura"}) {
    const tk::Image& img = a.image(a.sprite(name), 0);
    const double c = img.w / 2.0;
    auto at = [&](double r, double angle) {
      int x = int(c + r * std::cos(angle)), y = int(c + r * std::sin(angle));
      const uint8_t* p = &img.rgba[(size_t(y) * img.w + x) * 4];
      return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    int lightRim = 0, darkRim = 0;
    for (int k = 0; k < 36; ++k) {
      const double angle = k * 2 * 3.14159265358979 / 36;
      auto light = at(43, angle), dark = at(40, angle);
      lightRim += light[3] > 200 && light[0] + light[1] + light[2] > 3 * 220;
      darkRim += dark[3] > 200 && dark[0] + dark[1] + dark[2] < 3 * 80;
    }
    EXPECT_GE(lightRim, 32) << name;
    EXPECT_GE(darkRim, 32) << name;
  }
}

}  // namespace
