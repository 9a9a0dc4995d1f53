// SPDX-License-Identifier: MIT
// The command line: the input is the arguments, each closed by a zero byte.
#include "app/options.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args = {"tronkel"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(char(data[i]));
    }
  }
  // A last argument needs no closing zero: "a", 0, "b" gives both after the program name.
  if (!current.empty()) args.push_back(current);
  // Pointers are taken only once args is complete, since a later push_back could move the strings.
  // The closing null, as in main's argv, is not counted in args.size().
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  tronkel::Options o;
  std::string error;
  if (tronkel::parseOptions(int(args.size()), argv.data(), o, error)) {
    tronkel::fuzz::require(o.help || o.version || !o.headless || o.frames >= 0,
                           "a headless run has its frame count");
  } else {
    tronkel::fuzz::require(!error.empty(), "a refusal says why");
  }
  return 0;
}
