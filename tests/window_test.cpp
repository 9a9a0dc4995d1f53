// The game's window on a real display, or no game at all.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/command.h"
#include "tests/support/temp_dir.h"

namespace tronkel::test {
namespace {

// With nothing to show the window on, the game says so in one line, exits with 2 and leaves the
// data folder untouched, so the next start is not told that a game is open.
TEST(NoDisplay, TheGameRefusesWithoutTakingTheDataFolder) {
  struct Case {
    const char* name;
    const char* env;
  };
  // :197 is a display number with no server behind it.
  const Case cases[] = {
      {"no display named", "env -u DISPLAY -u WAYLAND_DISPLAY"},
      {"a display that does not answer", "env -u WAYLAND_DISPLAY DISPLAY=:197"},
      {"only the offscreen driver",
       "env -u WAYLAND_DISPLAY DISPLAY=:197 SDL_VIDEODRIVER=offscreen"},
      {"only the dummy driver", "env -u WAYLAND_DISPLAY DISPLAY=:197 SDL_VIDEODRIVER=dummy"},
      {"a Wayland socket that is not there",
       "env -u DISPLAY XDG_RUNTIME_DIR=/nonexistent WAYLAND_DISPLAY=wayland-97"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string data = (dir.path() / "data").string();
    CommandRun r = runCommand(std::string(c.env) + " SDL_AUDIODRIVER=dummy " + TRONKEL_BINARY,
                              "--data-dir " + data, dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err.rfind("tronkel: No hay pantalla: ", 0), 0u) << r.err;
    // One line of the game's own (a sanitizer's summary may follow in a test build).
    size_t lines = 0;
    for (size_t at = 0; (at = r.err.find("tronkel: ", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 1u) << r.err;
    EXPECT_FALSE(std::filesystem::exists(data + "/control.ini.lock"));
    // A headless run on the same folder starts at once.
    CommandRun h = runCommand(std::string(c.env) + " " + TRONKEL_BINARY,
                              "--headless --frames 2 --data-dir " + data, dir);
    EXPECT_EQ(h.exitCode, 0) << h.err;
  }
}

}  // namespace
}  // namespace tronkel::test
