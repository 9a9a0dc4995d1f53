// SPDX-License-Identifier: MIT
// What the game reads from outside (files, scripts, locales, server text) and how it keeps its
// own files: bounded, quoted, locked, never followed through a link.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "app/session.h"
#include "core/globals.h"
#include "core/save_store.h"
#include "platform/file_storage.h"
#include "platform/files.h"
#include "platform/headless/backends.h"
#include "platform/headless/script.h"
#include "platform/quote.h"
#include "tests/support/temp_dir.h"

namespace tronkel::test {
namespace {

namespace fs = std::filesystem;

TEST(OutsideText, PlainTextStaysAndAnythingElseIsQuotedEscapedAndCut) {
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"1_57", "1_57"},
      {"", ""},
      {"Ñandú €", "Ñandú €"},
      {"1_57\n", "\"1_57\\n\""},
      {"\x1b[31mrojo\x07", "\"\\x1b[31mrojo\\x07\""},
      {"a\"b\\c\td\r", "\"a\\\"b\\\\c\\td\\r\""},
      {"\xc2\x9b"
       "c1",
       "\"\\xc2\\x9bc1\""},  // a C1 control
      {"roto \xff\xfe", "\"roto \\xff\\xfe\""},
      {"\x7f", "\"\\x7f\""},
      {std::string(200, 'a'), std::string(200, 'a')},
      {std::string(201, 'a'), "\"" + std::string(200, 'a') + "...\""},
      {std::string(10 << 20, '\n'), "\"" +
                                        [] {
                                          std::string s;
                                          for (int i = 0; i < 200; ++i) s += "\\n";
                                          return s;
                                        }() +
                                        "...\""},
  };
  for (const Case& c : cases) EXPECT_EQ(tk::printable(c.text), c.shown) << c.text.substr(0, 40);
  // Cut by characters, never inside one.
  std::string quoted = tk::quoted(std::string(300, 'x') + "ñ");
  EXPECT_EQ(quoted, "\"" + std::string(200, 'x') + "...\"");
  EXPECT_EQ(tk::quoted(std::string(199, 'x') + "ññ"), "\"" + std::string(199, 'x') + "ñ...\"");
}

TEST(OutsideFiles, ReadsAreCappedAndTellMissingFromUnreadable) {
  TempDir dir;
  auto put = [&](const std::string& name, size_t bytes) {
    std::ofstream(dir.path() / name, std::ios::binary) << std::string(bytes, 'x');
    return (dir.path() / name).string();
  };
  struct Case {
    std::string path;
    tk::ReadResult::Status status;
    size_t bytes;
    std::string error;
  } cases[] = {
      {(dir.path() / "nada").string(), tk::ReadResult::Missing, 0, ""},
      {dir.str(), tk::ReadResult::Failed, 0, "it is a folder"},
      {put("vacio", 0), tk::ReadResult::Ok, 0, ""},
      {put("justo", 1024), tk::ReadResult::Ok, 1024, ""},
      {put("grande", 1025), tk::ReadResult::TooBig, 0, "it is larger than 1024 bytes"},
      {"/dev/zero", tk::ReadResult::TooBig, 0, "it is larger than 1024 bytes"},
      {(dir.path() / "vacio" / "dentro").string(), tk::ReadResult::Failed, 0, "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    tk::ReadResult r = tk::readFileUpTo(c.path, 1024);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.bytes.size(), c.bytes);
    EXPECT_EQ(r.error, c.error);
  }
  std::string text, error;
  EXPECT_FALSE(tk::readTextFile("/dev/zero", tk::kMiB, "settings file", text, error));
  EXPECT_EQ(error, "cannot read settings file /dev/zero: it is larger than 1 MiB");
  EXPECT_TRUE(text.empty());
}

TEST(OutsideScript, FramesAreSixtyFourBitFromZeroAndTheirLiftMustFitToo) {
  std::vector<tk::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(
      tk::parseScript("0 ads ready\n9223372036854775806 tap 1 2\n2147483648 up\n", events, error))
      << error;
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].frame, 0);
  EXPECT_EQ(events[1].frame, 2147483648);
  EXPECT_EQ(events[3].frame, std::numeric_limits<int64_t>::max());
  for (const char* bad : {"9223372036854775808 up", "9223372036854775807 tap 1 1",
                          "9223372036854775807 tapon play", "-1 up", "1e3 up"}) {
    events.clear();
    EXPECT_FALSE(tk::parseScript(bad, events, error)) << bad;
    EXPECT_NE(error.find("script line 1"), std::string::npos) << error;
  }
}

TEST(OutsideLocale, ALocaleWithoutALanguageKeepsSpanishAndSpain) {
  struct Case {
    const char* name;
    const char* language;
    const char* region;
  } cases[] = {{"es_MX.UTF-8", "es", "MX"}, {"de_DE", "de", "DE"},
               {"fr", "fr", "ES"},          {"pt_BR@euro", "pt", "BR"},
               {"C", "es", "ES"},           {"C.UTF-8", "es", "ES"},
               {"POSIX", "es", "ES"},       {"", "es", "ES"},
               {nullptr, "es", "ES"},       {"en_us", "en", "ES"},
               {"ast_ES.UTF-8", "es", "ES"}};
  for (const Case& c : cases) {
    std::string language = "es", region = "ES";
    localeParts(c.name, language, region);
    EXPECT_EQ(language, c.language) << (c.name ? c.name : "none");
    EXPECT_EQ(region, c.region) << (c.name ? c.name : "none");
  }
}

TEST(OutsideAds, TheStandInWaitsLongerAfterEachFailureUpToAMinuteAndKeepsFewCalls) {
  int failures = 0;
  tk::ScriptedAds ads([&](tk::AsyncEvent e) { failures += e.type == "load_failed"; });
  ads.setFill(false);
  std::vector<int> failedAt;
  for (int tick = 0; tick < 20 * 60 * 60; ++tick) {
    int before = failures;
    ads.tick();                  // as in a frame: the service moves on, then the game asks
    ads.loadRewarded("unidad");  // on every tick: only the waits decide
    if (failures > before) failedAt.push_back(tick);
  }
  ASSERT_GE(failedAt.size(), 10u);
  const int expected[] = {60, 120, 240, 480, 960, 1920, 3600, 3600, 3600};
  for (size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(failedAt[i + 1] - failedAt[i], expected[i]) << "gap " << i;
  EXPECT_EQ(ads.calls().size(), tk::ScriptedAds::kKeptCalls);
}

class KeptFiles : public ::testing::Test {
 protected:
  KeptFiles() : storage(dir.str(), /*sync=*/false) {
    tk::Backends b;
    b.storage = &storage;
    game = std::make_unique<tk::Game>(assets, tk::Settings::defaults(), b, 7);
    game->setGlobals(std::make_unique<Globals>());
  }
  TempDir dir;
  tk::Assets assets;
  tk::FileStorage storage;
  std::unique_ptr<tk::Game> game;
};

// A link where the temporary file goes is never written through.
TEST_F(KeptFiles, TheTemporaryFileIsNewAndNeverALink) {
  const fs::path victim = dir.path() / "victima";
  std::ofstream(victim) << "intacto";
  for (int n = 1; n <= 3; ++n)
    fs::create_symlink(victim, dir.path() / ("control.ini.tmp-" + std::to_string(::getpid()) + "-" +
                                             std::to_string(n)));
  ASSERT_TRUE(storage.writeAtomic("control.ini", {1, 2, 3}));
  EXPECT_EQ(storage.read("control.ini"), (std::vector<uint8_t>{1, 2, 3}));
  std::ifstream in(victim);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "intacto");
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "control.ini"));
}

TEST_F(KeptFiles, OneLockPerFolderAndTheLeftoversOfAKilledGameGo) {
  std::ofstream(dir.path() / "control.ini.tmp-99999-4") << "medio";
  std::ofstream(dir.path() / "otro") << "se queda";
  tk::FolderLock first, second;
  std::string error;
  ASSERT_EQ(first.acquire(dir.str(), "control.ini.lock", error), tk::FolderLock::Locked);
  EXPECT_FALSE(fs::exists(dir.path() / "control.ini.tmp-99999-4"));
  EXPECT_TRUE(fs::exists(dir.path() / "otro"));
  EXPECT_EQ(second.acquire(dir.str(), "control.ini.lock", error), tk::FolderLock::Busy);
  EXPECT_EQ(error, "another game is running on the data folder " + dir.str());
}

TEST_F(KeptFiles, AnUnreadableSaveStopsTheGameAndNothingIsWritten) {
  fs::create_directory(dir.path() / "control.ini");
  EXPECT_THROW(openSaveFile(*game), tk::StorageError);
  EXPECT_TRUE(fs::is_directory(dir.path() / "control.ini"));
  try {
    openSaveFile(*game);
  } catch (const tk::StorageError& e) {
    EXPECT_EQ(
        std::string(e.what()),
        "cannot read the save file " + (dir.path() / "control.ini").string() + ": it is a folder");
  }
}

// However often the game saves, the play's random draws stay the same for the same seed.
TEST_F(KeptFiles, SavesDrawTheirSaltApartFromThePlay) {
  tk::Backends b;
  b.storage = &storage;
  tk::Game quiet(assets, tk::Settings::defaults(), b, 7);
  quiet.setGlobals(std::make_unique<Globals>());
  for (int n = 0; n < 5; ++n) {
    openSaveFile(*game);
    quelm_ini_write_real(*game, kSection, "tuto", double(n));
    ASSERT_EQ(quelm_ini_close(*game), 1);
  }
  for (int n = 0; n < 20; ++n)
    EXPECT_EQ(game->random().range(0, 1000000), quiet.random().range(0, 1000000));
}

}  // namespace
}  // namespace tronkel::test
