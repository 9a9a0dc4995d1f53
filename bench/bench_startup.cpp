// SPDX-License-Identifier: MIT
// Start-up to the first frame, the whole program run from outside: headless for one frame,
// without and with a picture of it (--shot), the second with and without the pictures kept on
// disk by the run before.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

// Runs the game with these arguments and waits for it; false when it did not end well.
bool runGame(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string bin = TRONKEL_BINARY;
  argv.push_back(bin.data());
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, bin.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_StartToFirstFrame(benchmark::State& state) {
  tronkel::test::TempDir dir;
  std::string shot = (dir.path() / "shot.png").string();
  bool withShot = state.range(0) > 0, keptPictures = state.range(0) == 2;
  // The pictures kept on disk live in a folder of this benchmark's own.
  setenv("XDG_CACHE_HOME", (dir.path() / "cache").c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<std::string> args{"--headless", "--frames", "1", "--data-dir", dir.str()};
  if (withShot) args.insert(args.end(), {"--shot", "1:" + shot});
  if (keptPictures && !runGame(args)) state.SkipWithError("the game did not run");
  for (auto _ : state) {
    if (withShot && !keptPictures) {
      state.PauseTiming();
      std::filesystem::remove_all(dir.path() / "cache");
      state.ResumeTiming();
    }
    if (!runGame(args)) {
      state.SkipWithError("the game did not run");
      break;
    }
  }
}
// 0: no shot; 1: a shot, nothing kept on disk; 2: a shot, its pictures kept by the run before.
BENCHMARK(BM_StartToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
