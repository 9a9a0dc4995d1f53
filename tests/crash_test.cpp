// SPDX-License-Identifier: MIT
// The save file against the worst a machine does: a game killed at any moment of its saves, and
// a disk that is full when it saves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>

#include "core/globals.h"
#include "core/save_store.h"
#include "platform/file_storage.h"
#include "tests/support/game_fixture.h"
#include "tests/support/temp_dir.h"

namespace tronkel::test {
namespace {

namespace fs = std::filesystem;

// The kills of one run: 50 by default, scripts/stress asks for more.
int killsWanted() {
  const char* n = std::getenv("TRONKEL_KILLS");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 50;
}

struct Churn {
  pid_t pid = -1;
  int out = -1;
  std::string reported;  // what it wrote so far
};

Churn startChurn(const std::string& dir) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  Churn c;
  c.pid = fork();
  if (c.pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    execl(TRONKEL_SAVE_CHURN, TRONKEL_SAVE_CHURN, dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  c.out = fds[0];
  fcntl(c.out, F_SETFL, O_NONBLOCK);
  return c;
}

void drain(Churn& c) {
  char buf[4096];
  for (ssize_t n; (n = read(c.out, buf, sizeof buf)) > 0;) c.reported.append(buf, size_t(n));
}

// The last number whose line came out whole: that save was complete before the kill.
long lastReported(const std::string& out) {
  size_t end = out.rfind('\n');
  if (end == std::string::npos) return -1;
  size_t start = out.rfind('\n', end - 1);
  start = start == std::string::npos ? 0 : start + 1;
  return std::stol(out.substr(start, end - start));
}

TEST(CrashConsistency, AGameKilledAtRandomMomentsOfItsSavesLosesNothing) {
  TempDir dir;
  tk::Assets assets;
  std::mt19937 rnd(std::random_device{}());
  const int kills = killsWanted();
  int filesChecked = 0;
  long last = 0;
  for (int k = 0; k < kills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k));
    Churn c = startChurn(dir.str());
    ASSERT_GT(c.pid, 0);
    // Most kills come in the middle of the saves, once the first one is out; every fifth comes
    // at any moment from the start (the folder's lock, the first open).
    if (k % 5 != 0) {
      for (int wait = 0; wait < 5000 && c.reported.find('\n') == std::string::npos; ++wait) {
        usleep(1000);
        drain(c);
      }
    }
    usleep(useconds_t(std::uniform_int_distribution<int>(0, 20000)(rnd)));
    kill(c.pid, SIGKILL);
    int status = 0;
    waitpid(c.pid, &status, 0);
    drain(c);
    close(c.out);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving game stopped on its own: " << status;
    long reported = lastReported(c.reported);
    if (reported >= 0) last = reported;

    // The next game takes the folder: the killed one's temporary file goes, the rest is checked.
    tk::FolderLock lock;
    std::string error;
    ASSERT_EQ(lock.acquire(dir.str(), "control.ini.lock", error), tk::FolderLock::Locked) << error;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      const std::string name = e.path().filename().string();
      EXPECT_TRUE(name == "control.ini" || name == "control.ini.lock") << "left behind: " << name;
      ++filesChecked;
    }
    tk::FileStorage storage(dir.str(), false);
    tk::Backends b;
    b.storage = &storage;
    tk::Game game(assets, tk::Settings::defaults(), b);
    game.setGlobals(std::make_unique<Globals>());
    if (!fs::exists(dir.path() / "control.ini")) {
      EXPECT_EQ(last, 0) << "the file went away after a save";
      continue;
    }
    ASSERT_EQ(openSaveFile(game), 1);
    // A game killed before its first save leaves the file of its start, without a number.
    long n = long(quelm_ini_read_real(game, kSection, "vuelta", 0.0));
    ASSERT_GE(n, 0);
    // The save that was under way when the kill came may or may not have landed.
    EXPECT_TRUE(n == last || n == last + 1) << "found " << n << ", last reported " << last;
    EXPECT_EQ(quelm_ini_read_string(game, kSection, "usuario", std::string()),
              std::string(size_t(n % 15), 'x'));
    last = n;
    globals(game).quelm_ini.reset();
  }
  std::cout << "crash test: " << kills << " kills, " << filesChecked << " files checked, " << last
            << " saves made in all\n";
  RecordProperty("kills", kills);
  RecordProperty("files_checked", filesChecked);
}

// A disk that fills up under a save: the old file stays, the game goes on, the log has one line
// for the save that could not be made.
class FullDisk : public GameTest {};

TEST_F(FullDisk, ASaveOnAFullDiskKeepsTheOldFileAndTheGameGoesOn) {
  if (mount("tronkel-test", dir.str().c_str(), "tmpfs", 0, "size=256k,mode=0755") != 0)
    GTEST_SKIP() << "cannot mount a small filesystem here (" << std::strerror(errno)
                 << "); the full-disk case is not tried";
  struct Unmount {
    std::string path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{dir.str()};
  writeSave({{"usuario", std::string("Lince")}, {"puntajetotal", 1500.0}});
  boot();
  ASSERT_TRUE(runUntilRoom("rm_menu"));
  std::ifstream in(dir.path() / "control.ini", std::ios::binary);
  const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(before.empty());
  {
    // Every byte that is left goes to a filler.
    std::ofstream fill(dir.path() / "relleno", std::ios::binary);
    std::string block(4096, 'r');
    while (fill.write(block.data(), std::streamsize(block.size())) && fill.flush()) {
    }
  }
  game().log().clear();
  ASSERT_TRUE(tapOn("configuracion"));
  ASSERT_TRUE(tapOn("mas_vel"));  // the speed setting is saved at once
  frames(30);
  EXPECT_EQ(game().roomName(), "rm_menu");
  std::ifstream again(dir.path() / "control.ini", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()),
            before);
  const std::string line = "Quelm Save: cannot write control.ini; the previous save is kept";
  int lines = 0;
  for (const auto& l : game().log().lines()) lines += l == line;
  EXPECT_GE(lines, 1);
  EXPECT_EQ(size_t(lines), game().errors().size());
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  // With room again the next save lands.
  fs::remove(dir.path() / "relleno");
  ASSERT_TRUE(tapOn("mas_vel"));
  EXPECT_GT(savedNumber("velocidad").value_or(0), 10);
  EXPECT_EQ(savedText("usuario"), "Lince");
}

}  // namespace
}  // namespace tronkel::test
