// SPDX-License-Identifier: MIT
#include "tests/fuzz/support.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "tests/support/temp_dir.h"

namespace tronkel::fuzz {

Session& session(const std::string& room) {
  // Declared before the session so that it is destroyed after it: statics go in reverse order, and
  // the folder outlives the game using it.
  static test::TempDir dir;
  static std::unique_ptr<Session> s;
  if (!s) {
    SessionOptions o;
    o.dataDir = dir.str();
    o.sync = false;
    o.measureFonts = false;
    s = std::make_unique<Session>(o);
    s->start(room);
  }
  return *s;
}

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  // An abort is what libFuzzer reports as a crash.
  std::abort();
}

}  // namespace tronkel::fuzz
