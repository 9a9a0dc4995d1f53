// SPDX-License-Identifier: MIT
#include "tests/support/temp_dir.h"

#include <unistd.h>
#include <random>

namespace tronkel::test {

// Makes a folder named from the process id and a random number, drawing again while the name is
// taken, and deletes it with its contents on destruction.
TempDir::TempDir() {
  std::random_device rd;
  for (;;) {
    path_ = std::filesystem::temp_directory_path() /
            ("tronkel-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace tronkel::test
