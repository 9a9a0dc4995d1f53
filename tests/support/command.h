// SPDX-License-Identifier: MIT
#pragma once
// Runs one of the project's programs as a player or an operator would, from a shell.
#include <string>

#include "tests/support/temp_dir.h"

namespace tronkel::test {

struct CommandRun {
  int exitCode = -1;  // -1 when it could not start or did not exit by itself
  std::string out, err;
};

// `program args`, its standard error kept in a file of `dir` and read back.
CommandRun runCommand(const std::string& program, const std::string& args, const TempDir& dir);

// Writes `text` to the file `name` in `dir` and returns its path.
std::string writeFile(const TempDir& dir, const std::string& name, const std::string& text);

}  // namespace tronkel::test
