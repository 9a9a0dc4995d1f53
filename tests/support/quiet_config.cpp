// SPDX-License-Identifier: MIT
// The tests' games read no settings of the machine they run on: the desktop's settings folders
// point at a place that does not exist, unless a test names its own.
#include <cstdlib>

namespace {
struct NoDesktopSettings {
  NoDesktopSettings() {
    ::setenv("XDG_CONFIG_DIRS", "/nonexistent/tronkel-tests/xdg", 1);
    ::setenv("XDG_CONFIG_HOME", "/nonexistent/tronkel-tests/home", 1);
  }
} noDesktopSettings;
}  // namespace
