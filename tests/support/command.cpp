// SPDX-License-Identifier: MIT
#include "tests/support/command.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace tronkel::test {

// The parts are joined as they are and read by the shell, so a caller must quote any argument with
// blanks itself.
CommandRun runCommand(const std::string& program, const std::string& args, const TempDir& dir) {
  std::string errFile = (dir.path() / "stderr.txt").string();
  std::string cmd = program + " " + args + " 2>" + errFile;
  CommandRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  // Waits for the program to end, so its error file is complete before it is read below.
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream e(errFile);
  std::stringstream ss;
  ss << e.rdbuf();
  r.err = ss.str();
  return r;
}

std::string writeFile(const TempDir& dir, const std::string& name, const std::string& text) {
  auto path = dir.path() / name;
  // The unnamed stream closes here, so the text is written out before the path is returned.
  std::ofstream(path) << text;
  return path.string();
}

}  // namespace tronkel::test
