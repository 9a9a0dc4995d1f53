// SPDX-License-Identifier: MIT
// What the game reads from outside (files, scripts, locales, server text) and how it keeps its
// own files: bounded, quoted, locked, never followed through a link.
#include <gtest/gtest.h>
#include <sys/stat.h>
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

// Valid UTF-8 with no control characters and at most 200 characters comes back unquoted. One
// control or malformed byte is enough to have the whole text quoted, with the offending bytes
// shown as escapes, and so is a 201st character, which is replaced by three dots.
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
                                          // The limit counts characters of the source, not of the
                                          // escaped result: 10 MiB of line feeds keep their first
                                          // 200, which become 400 characters between the quotes.
                                          for (int i = 0; i < 200; ++i) s += "\\n";
                                          return s;
                                        }() +
                                        "...\""},
  };
  // A failure message shows 40 bytes of the input at most, or the 10 MiB case would flood the
  // output.
  for (const Case& c : cases) EXPECT_EQ(tk::printable(c.text), c.shown) << c.text.substr(0, 40);
  // Cut by characters, never inside one.
  std::string quoted = tk::quoted(std::string(300, 'x') + "ñ");
  EXPECT_EQ(quoted, "\"" + std::string(200, 'x') + "...\"");
  // The 200th character is the first ñ, which takes bytes 200 and 201. A cut by bytes would leave
  // half of it, so the whole letter stays and the second ñ goes.
  EXPECT_EQ(tk::quoted(std::string(199, 'x') + "ññ"), "\"" + std::string(199, 'x') + "ñ...\"");
}

// A missing file is told apart from one that cannot be read: Missing carries no error text, while
// Failed and TooBig explain themselves and hand back no bytes.
TEST(OutsideFiles, ReadsAreCappedAndTellMissingFromUnreadable) {
  TempDir dir;
  // Makes a file of the given size and returns its path. The stream is a temporary, closed at the
  // end of its statement, so the bytes are on file before anything reads them.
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
    // The limit is inclusive: 1024 bytes pass and 1025 do not. /dev/zero has no end, so the reader
    // has to stop by counting what it reads. The path "vacio/dentro" goes through a plain file and
    // counts as Failed, not Missing; it needs "vacio" to have been made by the earlier case.
    tk::ReadResult r = tk::readFileUpTo(c.path, 1024);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.bytes.size(), c.bytes);
    EXPECT_EQ(r.error, c.error);
  }
  std::string text, error;
  // The text reader builds its message from the description and path it is given, and writes the
  // cap as 1 MiB instead of a count of bytes.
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
  // Three lines give four events, because a tap is a press and a lift one frame later.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].frame, 0);
  // This event comes from the last line of the script, so the events are ordered by frame and not
  // by their place in the text.
  EXPECT_EQ(events[1].frame, 2147483648);
  // The tap at 9223372036854775806 lifts at 9223372036854775807, the last frame that 64 bits can
  // hold.
  EXPECT_EQ(events[3].frame, std::numeric_limits<int64_t>::max());
  // The first number is one past the 64-bit range. The two taps start on the last frame, which
  // leaves no frame for their lift. A sign or an exponent is not accepted either.
  for (const char* bad : {"9223372036854775808 up", "9223372036854775807 tap 1 1",
                          "9223372036854775807 tapon play", "-1 up", "1e3 up"}) {
    events.clear();
    EXPECT_FALSE(tk::parseScript(bad, events, error)) << bad;
    EXPECT_NE(error.find("script line 1"), std::string::npos) << error;
  }
}

// Language and region are judged separately, and a part that does not fit leaves its default
// alone: "fr" changes the language and keeps ES, and "en_us" gives en but keeps ES because its
// region is in lower case. The three-letter "ast" is not taken as a language.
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
    // The strings are both the defaults and the result, so they are set afresh for each case;
    // otherwise one locale would leak into the next.
    std::string language = "es", region = "ES";
    localeParts(c.name, language, region);
    EXPECT_EQ(language, c.language) << (c.name ? c.name : "none");
    EXPECT_EQ(region, c.region) << (c.name ? c.name : "none");
  }
}

TEST(OutsideAds, TheStandInWaitsLongerAfterEachFailureUpToAMinuteAndKeepsFewCalls) {
  int failures = 0;
  // Failures are counted through the event callback, and the loop below compares the count before
  // and after each tick to learn when one happened.
  tk::ScriptedAds ads([&](tk::AsyncEvent e) { failures += e.type == "load_failed"; });
  ads.setFill(false);
  std::vector<int> failedAt;
  // This is 72000 ticks, or 20 minutes at 60 a second. The nine gaps checked below add up to 14580
  // ticks, so there is ample room for the ten failures they need.
  for (int tick = 0; tick < 20 * 60 * 60; ++tick) {
    int before = failures;
    ads.tick();                  // as in a frame: the service moves on, then the game asks
    ads.loadRewarded("unidad");  // on every tick: only the waits decide
    if (failures > before) failedAt.push_back(tick);
  }
  ASSERT_GE(failedAt.size(), 10u);
  // The wait doubles from 60 ticks up to 1920; the next doubling would be 3840 and is held at
  // 3600, a minute at 60 ticks a second.
  const int expected[] = {60, 120, 240, 480, 960, 1920, 3600, 3600, 3600};
  for (size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(failedAt[i + 1] - failedAt[i], expected[i]) << "gap " << i;
  EXPECT_EQ(ads.calls().size(), tk::ScriptedAds::kKeptCalls);
}

// The phone stand-in keeps its latest calls only, as the other records do.
TEST(OutsidePhone, TheStandInKeepsItsLatestCallsOnly) {
  tk::RecordedPhone phone({{"com.whatsapp", true}});
  for (int i = 0; i < 3000; ++i) {
    phone.canShare("com.whatsapp", "text/plain");
    phone.openUrl("https://example.org/" + std::to_string(i));
  }
  EXPECT_EQ(phone.calls().size(), tk::RecordedPhone::kKeptCalls);
  EXPECT_EQ(phone.calls().back(), "open https://example.org/2999");
  // Each round makes two calls and the last one is an open, so the oldest kept call is a can_share
  // as long as kKeptCalls is even.
  EXPECT_EQ(phone.calls().front(), "can_share com.whatsapp text/plain");
}

class KeptFiles : public ::testing::Test {
 protected:
  KeptFiles() : storage(dir.str(), /*sync=*/false) {
    tk::Backends b;
    b.storage = &storage;
    // The seed 7 is used again for the second game in SavesDrawTheirSaltApartFromThePlay, and the
    // two must stay equal.
    game = std::make_unique<tk::Game>(assets, tk::Settings::defaults(), b, 7);
    game->setGlobals(std::make_unique<Globals>());
  }
  // The order of these members matters: storage is built from the folder's path and game is given
  // a pointer to storage. They are destroyed in reverse, so the game goes first and the folder
  // last.
  TempDir dir;
  tk::Assets assets;
  tk::FileStorage storage;
  std::unique_ptr<tk::Game> game;
};

// A link where the temporary file goes is never written through.
TEST_F(KeptFiles, TheTemporaryFileIsNewAndNeverALink) {
  const fs::path victim = dir.path() / "victima";
  std::ofstream(victim) << "intacto";
  // Links wait under the temporary names for this process with the numbers 1 to 3, so a writer
  // that opened one of them without care would overwrite the victim's text.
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
  // Both locks belong to one process, so the refusal below must hold between two objects and not
  // just between two programs.
  tk::FolderLock first, second;
  std::string error;
  ASSERT_EQ(first.acquire(dir.str(), "control.ini.lock", error), tk::FolderLock::Locked);
  EXPECT_FALSE(fs::exists(dir.path() / "control.ini.tmp-99999-4"));
  EXPECT_TRUE(fs::exists(dir.path() / "otro"));
  EXPECT_EQ(second.acquire(dir.str(), "control.ini.lock", error), tk::FolderLock::Busy);
  EXPECT_EQ(error, "another game is running on the data folder " + dir.str());
  // Removing the lock file while the first game runs does not let a second one in.
  fs::remove(dir.path() / "control.ini.lock");
  // A lock that rested on the file alone could be granted here, on a new file made under the same
  // name.
  EXPECT_EQ(second.acquire(dir.str(), "control.ini.lock", error), tk::FolderLock::Busy);
}

// Only the game's own temporary names go, and only plain files of this user: a player's files
// and folders with ".tmp" in their names stay, and so does a link.
TEST_F(KeptFiles, TakingTheLockRemovesOnlyTheGamesOwnLeftovers) {
  std::ofstream(dir.path() / "victima") << "intacto";
  // A leftover's name is a non-empty name, ".tmp-", a number, a dash and another number. The link,
  // the foreign file and "fotos.tmp-1-2" have fitting names on purpose, so that their kind or
  // owner alone saves them.
  struct Case {
    const char* name;
    enum { File, Folder, Link, Foreign } what;
    bool removed;
  } cases[] = {{"control.ini.tmp-99999-4", Case::File, true},
               {"control.ini.damaged-20260101T000000Z.tmp-12-3", Case::File, true},
               {"notes.tmp", Case::File, false},
               {"draft.tmp-1", Case::File, false},
               {"draft.tmp-a-1", Case::File, false},
               {"control.ini.tmp-", Case::File, false},
               {".tmp-1-2", Case::File, false},
               {"photos.tmp", Case::Folder, false},
               {"fotos.tmp-1-2", Case::Folder, false},
               {"control.ini.tmp-5-6", Case::Link, false},
               {"control.ini.tmp-7-8", Case::Foreign, false}};
  const bool root = ::geteuid() == 0;
  for (const Case& c : cases) {
    const fs::path p = dir.path() / c.name;
    if (c.what == Case::Folder)
      fs::create_directory(p);
    else if (c.what == Case::Link)
      fs::create_symlink(dir.path() / "victima", p);
    else
      std::ofstream(p) << "x";
    // Only root can give a file to another user.
    if (c.what == Case::Foreign && root) {
      ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
    }
  }
  tk::FolderLock lock;
  std::string error;
  ASSERT_EQ(lock.acquire(dir.str(), "control.ini.lock", error), tk::FolderLock::Locked) << error;
  for (const Case& c : cases) {
    // Without root the file could not be given away and is still this user's, so the lock rightly
    // removes it and the case proves nothing.
    if (c.what == Case::Foreign && !root) continue;
    // symlink_status looks at the link itself, so the link is judged by its own entry and not by
    // the file it points to.
    EXPECT_EQ(!fs::exists(fs::symlink_status(dir.path() / c.name)), c.removed) << c.name;
  }
  EXPECT_TRUE(fs::exists(dir.path() / "victima"));
}

// A link in place of the save is never read nor copied: the game stops, saying so, and the file
// it points to is left as it was, with no copy of its bytes beside the save.
TEST_F(KeptFiles, ASaveThatIsALinkIsNeverFollowed) {
  const fs::path secret = dir.path() / "secreto";
  std::ofstream(secret) << "privado";
  fs::permissions(secret, fs::perms::owner_read);
  fs::create_symlink(secret, dir.path() / "control.ini");
  try {
    openSaveFile(*game);
    ADD_FAILURE() << "the link was read";
  } catch (const tk::StorageError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot read the save file " +
                                         (dir.path() / "control.ini").string() +
                                         ": it is a symbolic link, never followed");
  }
  EXPECT_TRUE(fs::is_symlink(dir.path() / "control.ini"));
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
  // A pipe or a device in its place is no save either, and is not waited on.
  fs::remove(dir.path() / "control.ini");
  // Opening a pipe for reading normally blocks until a writer appears, and none ever does here, so
  // a plain open would hang the test.
  ASSERT_EQ(::mkfifo((dir.path() / "control.ini").c_str(), 0600), 0);
  EXPECT_THROW(openSaveFile(*game), tk::StorageError);
}

// Whatever the umask, the folder the game makes and every file it writes are the player's alone.
TEST_F(KeptFiles, TheFolderAndTheFilesAreThePlayersAlone) {
  // With an empty mask the system takes no permission away, so the narrow modes have to come from
  // the game's own calls. The mask belongs to the whole process and is put back below; until then
  // the checks are EXPECT, since an ASSERT could leave early with it changed.
  const mode_t old = ::umask(0);
  const fs::path folder = dir.path() / "nueva" / "tronkel";
  tk::FileStorage fresh(folder.string(), false);
  std::string error;
  // Neither "nueva" nor "tronkel" exists yet, so prepare has to make the parent as well.
  EXPECT_TRUE(fresh.prepare(error)) << error;
  EXPECT_TRUE(fresh.writeAtomic("control.ini", {1, 2, 3}));
  tk::FolderLock lock;
  EXPECT_EQ(lock.acquire(folder.string(), "control.ini.lock", error), tk::FolderLock::Locked);
  ::umask(0777);
  // Under the mask 0777 a new file starts with no permissions at all, so the owner's read and
  // write must be set explicitly after it is made.
  EXPECT_TRUE(fresh.writeAtomic("control.ini.damaged-x", {4}));
  ::umask(old);
  auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
  EXPECT_EQ(mode(folder), fs::perms::owner_all);
  const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
  EXPECT_EQ(mode(folder / "control.ini"), rw);
  EXPECT_EQ(mode(folder / "control.ini.damaged-x"), rw);
  EXPECT_EQ(mode(folder / "control.ini.lock"), rw);
}

// A folder under the save's name exists but cannot be read, which must not pass for a missing
// save: a game that started afresh would go on to write over it.
TEST_F(KeptFiles, AnUnreadableSaveStopsTheGameAndNothingIsWritten) {
  fs::create_directory(dir.path() / "control.ini");
  EXPECT_THROW(openSaveFile(*game), tk::StorageError);
  EXPECT_TRUE(fs::is_directory(dir.path() / "control.ini"));
  try {
    // The first call's exception was consumed by EXPECT_THROW, so the save is opened again to read
    // the message.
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
  // This game has the same seed and never saves, so it shows the draws that the saving game should
  // still give.
  tk::Game quiet(assets, tk::Settings::defaults(), b, 7);
  quiet.setGlobals(std::make_unique<Globals>());
  for (int n = 0; n < 5; ++n) {
    openSaveFile(*game);
    quelm_ini_write_real(*game, kSection, "tuto", double(n));
    ASSERT_EQ(quelm_ini_close(*game), 1);
  }
  // If a save had taken even one number from the play's generator, the two sequences would be out
  // of step from the first draw.
  for (int n = 0; n < 20; ++n)
    EXPECT_EQ(game->random().range(0, 1000000), quiet.random().range(0, 1000000));
}

}  // namespace
}  // namespace tronkel::test
