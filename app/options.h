// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tronkel {

struct Shot {
  int64_t frame = 0;
  std::string file;
};

struct Options {
  bool help = false, version = false;
  bool headless = false;
  // --fullscreen or --window; unset, the window opens as it was last left.
  std::optional<bool> fullscreen;
  bool realtime = false;
  int64_t frames = -1;  // headless: how many frames to run
  std::string dataDir, inputFile, stateFile, logFile;
  // Read in order, each over the last: a later file's keys win.
  std::vector<std::string> settingsFiles;
  std::optional<uint64_t> seed;
  std::vector<Shot> shots;
};

// Parses the command line. Returns false with a one-line message naming the bad option.
bool parseOptions(int argc, char** argv, Options& o, std::string& error);
std::string usage();

}  // namespace tronkel
