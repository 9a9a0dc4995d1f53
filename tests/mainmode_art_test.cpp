#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "art/art.h"
#include "platform/assets.h"

namespace {

tk::Assets mainModeArt() {
  tk::Assets a;
  tronkel::art::registerMainModeArt(a);
  return a;
}

size_t visiblePixels(const tk::Image& img) {
  size_t n = 0;
  for (size_t i = 3; i < img.rgba.size(); i += 4) n += img.rgba[i] > 24;
  return n;
}

TEST(MainModeArt, EveryFrameOfEveryPicturePaintsSomethingVisible) {
  tk::Assets a = mainModeArt();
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
  tk::Assets a = mainModeArt();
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

}  // namespace
