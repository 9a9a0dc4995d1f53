// Painted pictures kept on disk: read back instead of painted, and painted again when the file
// is damaged, cut short or of another build.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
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
    if (fs::exists(cache->folder() / "spr_prueba-0.rgba") &&
        fs::exists(cache->folder() / "spr_prueba-1.rgba"))
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(fs::exists(cache->folder() / "spr_prueba-1.rgba"));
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

}  // namespace
