// SPDX-License-Identifier: MIT
// Painted pictures kept on disk: read back instead of painted, and painted again when the file
// is damaged, cut short or of another build.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "platform/assets.h"
#include "platform/picture_cache.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Assets of one sprite whose painting is counted.
struct Counted {
  tk::Assets assets;
  int paints = 0;
  tk::SpriteId id;
  Counted() {
    id = assets.addSprite({"spr_prueba", 7, 5, 0, 0, 2, {}, [this](tk::Image& img, int frame) {
                             ++paints;
                             // Adds to what is there, as the painters blend over a clear
                             // picture: a picture not cleared first comes out wrong.
                             for (size_t i = 0; i < img.rgba.size(); ++i)
                               img.rgba[i] = uint8_t(img.rgba[i] + i * 3 + size_t(frame) * 50);
                           }});
  }
};

TEST(PictureCache, APictureKeptOnDiskIsReadBackNotPainted) {
  tronkel::test::TempDir dir;
  auto cache = std::make_shared<tk::PictureCache>(dir.path(), "b1");
  std::vector<uint8_t> first;
  {
    Counted c;
    c.assets.usePictureCache(cache);
    first = c.assets.image(c.id, 1).rgba;
    EXPECT_EQ(c.paints, 1);
  }
  Counted c;
  c.assets.usePictureCache(cache);
  EXPECT_EQ(c.assets.image(c.id, 1).rgba, first);
  EXPECT_EQ(c.paints, 0) << "read from the disk";
  c.assets.image(c.id, 0);
  EXPECT_EQ(c.paints, 1) << "another frame is its own picture";
}

TEST(PictureCache, PicturesAreKeptOnlyUntilStoringStops) {
  tronkel::test::TempDir dir;
  auto cache = std::make_shared<tk::PictureCache>(dir.path(), "b1");
  {
    Counted c;
    c.assets.usePictureCache(cache);
    c.assets.image(c.id, 0);
    c.assets.storePictures(false);
    c.assets.image(c.id, 1);
  }
  Counted c;
  c.assets.usePictureCache(cache);
  c.assets.image(c.id, 0);
  c.assets.image(c.id, 1);
  EXPECT_EQ(c.paints, 1) << "only the frame painted while storing was kept";
}

TEST(PictureCache, FramesPaintedAheadWaitOnDiskAndAreReadBackWhenDrawn) {
  tronkel::test::TempDir dir;
  auto cache = std::make_shared<tk::PictureCache>(dir.path(), "b1");
  std::vector<uint8_t> painted[2];
  {
    Counted c;  // painted in place, without a cache
    painted[0] = c.assets.image(c.id, 0).rgba;
    painted[1] = c.assets.image(c.id, 1).rgba;
  }
  Counted c;
  c.assets.usePictureCache(cache);
  c.assets.storePictures(false);
  c.assets.paintAhead(1 << 20);
  // The painter works on its own thread: wait (for a while at most) for both files.
  for (int i = 0; i < 1000; ++i) {
    if (fs::exists(cache->folder() / "spr_prueba-0.pic") &&
        fs::exists(cache->folder() / "spr_prueba-1.pic"))
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(fs::exists(cache->folder() / "spr_prueba-1.pic"));
  EXPECT_EQ(c.assets.image(c.id, 0).rgba, painted[0]);
  EXPECT_EQ(c.assets.image(c.id, 1).rgba, painted[1]);
  EXPECT_EQ(c.paints, 2) << "each frame painted once, ahead, and read back from the disk";
}

TEST(PictureCache, ADamagedFileIsPaintedAndWrittenAgain) {
  struct Damage {
    const char* what;
    std::function<void(const fs::path&)> harm;
  } cases[] = {
      {"a byte changed",
       [](const fs::path& f) {
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(40);
         io.put('\x7f');
       }},
      {"the last pixel's byte changed",  // checked in pieces: the last one takes the rest
       [](const fs::path& f) {
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(std::streamoff(fs::file_size(f) - 41));
         io.put('\x7f');
       }},
      {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 10); }},
      {"a byte too many",
       [](const fs::path& f) { std::ofstream(f, std::ios::app | std::ios::binary) << 'x'; }},
      {"empty", [](const fs::path& f) { std::ofstream(f, std::ios::trunc); }},
  };
  for (const Damage& d : cases) {
    tronkel::test::TempDir dir;
    auto cache = std::make_shared<tk::PictureCache>(dir.path(), "b1");
    std::vector<uint8_t> painted;
    {
      Counted c;
      c.assets.usePictureCache(cache);
      painted = c.assets.image(c.id, 0).rgba;
    }
    ASSERT_EQ(std::distance(fs::directory_iterator(cache->folder()), fs::directory_iterator()), 1);
    d.harm(fs::directory_iterator(cache->folder())->path());
    for (int run = 0; run < 2; ++run) {
      Counted c;
      c.assets.usePictureCache(cache);
      EXPECT_EQ(c.assets.image(c.id, 0).rgba, painted) << d.what;
      EXPECT_EQ(c.paints, run == 0 ? 1 : 0) << d.what << ": painted once, then read again";
    }
  }
}

// A page paints in a web worker and hands each frame over: taken as if painted here, and only
// when it is of the frame's size and the frame is not painted already.
TEST(PictureCache, AFramePaintedElsewhereIsTakenAsIfPaintedHere) {
  Counted c;
  tk::Image mine(7, 5);
  for (size_t i = 0; i < mine.rgba.size(); ++i) mine.rgba[i] = uint8_t(200 - i);
  EXPECT_FALSE(c.assets.has(c.id, 1));
  struct Case {
    const char* what;
    tk::SpriteId id;
    int frame, w, h;
  } refused[] = {{"another size", c.id, 1, 5, 7},
                 {"a frame the sprite lacks", c.id, 2, 7, 5},
                 {"a sprite that does not exist", c.id + 1, 0, 7, 5},
                 {"a negative frame", c.id, -1, 7, 5}};
  for (const Case& k : refused)
    EXPECT_FALSE(c.assets.adopt(k.id, k.frame, tk::Image(k.w, k.h))) << k.what;
  EXPECT_FALSE(c.assets.has(c.id, 1));
  ASSERT_TRUE(c.assets.adopt(c.id, 1, mine));
  EXPECT_TRUE(c.assets.has(c.id, 1));
  EXPECT_TRUE(c.assets.has(c.id, 3)) << "frames wrap round as in image()";
  EXPECT_EQ(c.assets.image(c.id, 1).rgba, mine.rgba);
  EXPECT_EQ(c.paints, 0);
  // Painted here first: a frame that comes later changes nothing.
  const std::vector<uint8_t> painted = c.assets.image(c.id, 0).rgba;
  EXPECT_FALSE(c.assets.adopt(c.id, 0, mine));
  EXPECT_EQ(c.assets.image(c.id, 0).rgba, painted);
  EXPECT_EQ(c.paints, 1);
  // Let go (its texture keeps it), it may be handed over again.
  c.assets.forget(c.id, 1);
  EXPECT_FALSE(c.assets.has(c.id, 1));
  EXPECT_TRUE(c.assets.adopt(c.id, 1, mine));
}

TEST(PictureCache, PreparedFramesArePaintedOnceWhileDrawingWaitsForThem) {
  tronkel::test::TempDir dir;
  auto cache = std::make_shared<tk::PictureCache>(dir.path(), "b1");
  std::vector<uint8_t> painted[2];
  {
    Counted c;
    painted[0] = c.assets.image(c.id, 0).rgba;
    painted[1] = c.assets.image(c.id, 1).rgba;
  }
  std::atomic<int> paints{0};
  {
    tk::Assets assets;
    tk::SpriteId id =
        assets.addSprite({"spr_lenta", 7, 5, 0, 0, 2, {}, [&](tk::Image& img, int frame) {
                            ++paints;
                            std::this_thread::sleep_for(std::chrono::milliseconds(60));
                            for (size_t i = 0; i < img.rgba.size(); ++i)
                              img.rgba[i] = uint8_t(img.rgba[i] + i * 3 + size_t(frame) * 50);
                          }});
    assets.usePictureCache(cache);
    assets.prepare({id});
    // Asked for at once, while both frames are still being painted on their threads.
    EXPECT_EQ(assets.image(id, 1).rgba, painted[1]);
    EXPECT_EQ(assets.image(id, 0).rgba, painted[0]);
    EXPECT_EQ(paints, 2) << "each frame painted once, by its own thread";
    // Let go at once: the picture still reaches the disk whole.
    assets.forget(id, 0);
    assets.forget(id, 1);
  }
  // The writes were finished before the assets went.
  for (int f = 0; f < 2; ++f) {
    tk::Image img(7, 5);
    EXPECT_TRUE(cache->load("spr_lenta", f, img)) << f;
    EXPECT_EQ(img.rgba, painted[f]) << f;
  }
}

TEST(PictureCache, FinishingWritesWhatWaitsAndTheAssetsStayUsable) {
  tronkel::test::TempDir dir;
  auto cache = std::make_shared<tk::PictureCache>(dir.path(), "b1");
  Counted c;
  c.assets.usePictureCache(cache);
  std::vector<uint8_t> first = c.assets.image(c.id, 0).rgba;
  c.assets.finish();
  tk::Image back(7, 5);
  EXPECT_TRUE(cache->load("spr_prueba", 0, back)) << "on the disk once finish() returns";
  EXPECT_EQ(back.rgba, first);
  // Still drawing afterwards: a new frame is painted, and written too.
  std::vector<uint8_t> second = c.assets.image(c.id, 1).rgba;
  c.assets.finish();
  EXPECT_TRUE(cache->load("spr_prueba", 1, back));
  EXPECT_EQ(back.rgba, second);
}

TEST(PictureCache, AnotherBuildStartsAnewAndClearsTheOldFolder) {
  tronkel::test::TempDir dir;
  auto old = std::make_shared<tk::PictureCache>(dir.path(), "b1");
  {
    Counted c;
    c.assets.usePictureCache(old);
    c.assets.image(c.id, 0);
  }
  fs::path oldFolder = old->folder();
  std::ofstream(dir.path() / "notes.txt") << "not ours";
  auto cache = std::make_shared<tk::PictureCache>(dir.path(), "b2");
  EXPECT_FALSE(fs::exists(oldFolder));
  EXPECT_TRUE(fs::exists(dir.path() / "notes.txt")) << "only picture folders are removed";
  Counted c;
  c.assets.usePictureCache(cache);
  c.assets.image(c.id, 0);
  EXPECT_EQ(c.paints, 1);
}

TEST(PictureCache, AFolderThatCannotBeMadeOnlyMeansPainting) {
  tronkel::test::TempDir dir;
  std::ofstream(dir.path() / "file") << "x";
  auto cache = std::make_shared<tk::PictureCache>(dir.path() / "file", "b1");
  Counted c;
  c.assets.usePictureCache(cache);
  EXPECT_EQ(c.assets.image(c.id, 0).rgba.size(), 7u * 5 * 4);
  EXPECT_EQ(c.paints, 1);
}

// A picture as the painters make them (smooth, with a few sharp shapes) or as noise that no
// packing can shrink.
tk::Image picture(int w, int h, bool noise, uint32_t seed) {
  tk::Image img(w, h);
  std::mt19937 random(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &img.rgba[(size_t(y) * w + x) * 4];
      if (noise) {
        for (int c = 0; c < 4; ++c) p[c] = uint8_t(random());
      } else {
        p[0] = uint8_t(x * 255 / w);
        p[1] = uint8_t(y * 255 / h);
        p[2] = (x / 37 + y / 23) % 2 ? 200 : uint8_t(seed);
        p[3] = 255;
      }
    }
  return img;
}

uintmax_t folderBytes(const fs::path& root) {
  uintmax_t total = 0;
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) total += e.file_size();
  return total;
}

TEST(PictureCache, PicturesAreKeptPackedAndReadBackPixelForPixel) {
  struct Case {
    const char* what;
    int w, h;
    bool noise;
  } cases[] = {
      {"a full-screen background", 1920, 1080, false},
      {"noise, which does not pack", 333, 211, true},
      {"fewer bytes than pieces", 1, 1, true},
      {"an odd size, the last piece longer", 17, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tronkel::test::TempDir dir;
    tk::PictureCache cache(dir.path(), "b1");
    tk::Image painted = picture(c.w, c.h, c.noise, 7);
    ASSERT_TRUE(cache.store("spr_fondo", 0, painted));
    const fs::path file = cache.folder() / "spr_fondo-0.pic";
    ASSERT_TRUE(fs::exists(file));
    if (!c.noise && c.w > 100) {  // a tiny picture is mostly its file's head
      EXPECT_LT(fs::file_size(file), painted.rgba.size() / 10);
    }
    tk::Image back(c.w, c.h);
    ASSERT_TRUE(cache.load("spr_fondo", 0, back));
    EXPECT_TRUE(back.rgba == painted.rgba);
    // Another size under the same name is not this picture.
    tk::Image other(c.w + 1, c.h);
    EXPECT_FALSE(cache.load("spr_fondo", 0, other));
  }
}

// The folder stays under its cap, pictures and songs together: the pictures least recently used
// go first, and one just read counts as used.
TEST(PictureCache, TheFolderStaysUnderItsCapAndTheLeastRecentlyUsedGoFirst) {
  tronkel::test::TempDir dir;
  const uintmax_t cap = 1u << 20;
  tk::PictureCache cache(dir.path(), "b1", cap);
  // A song beside the pictures counts toward the cap and is never taken away.
  std::ofstream(cache.folder() / "cancionfondo1.wav", std::ios::binary)
      << std::string(300 * 1024, 's');
  const int w = 256, h = 256;  // noise: 256 KiB each on disk
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(cache.store("spr_" + std::to_string(i), 0, picture(w, h, true, uint32_t(i))));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  tk::Image back(w, h);
  ASSERT_TRUE(cache.load("spr_0", 0, back));  // spr_0 is now used after spr_1
  for (int i = 2; i < 6; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(cache.store("spr_" + std::to_string(i), 0, picture(w, h, true, uint32_t(i))));
    EXPECT_LE(folderBytes(dir.path()), cap) << "after picture " << i;
  }
  EXPECT_TRUE(fs::exists(cache.folder() / "cancionfondo1.wav"));
  EXPECT_TRUE(fs::exists(cache.folder() / "spr_5-0.pic"));  // the newest stays
  EXPECT_FALSE(fs::exists(cache.folder() / "spr_1-0.pic")) << "the least recently used went first";
  // What is left still reads back whole; what went is painted again.
  tk::Image five(w, h);
  EXPECT_TRUE(cache.load("spr_5", 0, five));
  EXPECT_TRUE(five.rgba == picture(w, h, true, 5).rgba);
  EXPECT_FALSE(cache.load("spr_1", 0, back));
}

}  // namespace
