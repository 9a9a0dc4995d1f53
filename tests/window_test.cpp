// SPDX-License-Identifier: MIT
// The game's window on a real display, or no game at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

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

// A program started with its own environment, stopped (SIGTERM, then waited for) with the object.
class Process {
 public:
  Process(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
          const std::string& errFile) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string kept = *e;
      bool replaced = false;
      for (const std::string& x : extraEnv)
        replaced = replaced || kept.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
      if (!replaced) env.push_back(kept);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> a, en;
    for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    for (const std::string& s : env) en.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    en.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid_, a[0], &fa, nullptr, a.data(), en.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~Process() { stop(); }
  bool running() { return pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == 0; }
  // SIGTERM (a closed window to SDL) and the exit code, or -1.
  int stop() {
    if (pid_ <= 0) return -1;
    if (waitpid(pid_, &status_, WNOHANG) == 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, &status_, 0);
    }
    pid_ = -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
};

bool onPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string output(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

template <class F>
bool waitFor(F ready, int seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// The root window as the X server has it, read from xwd's dump (32 bits a pixel).
struct Screen {
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB
  uint32_t at(int x, int y) const { return rgb[size_t(y) * w + x]; }
};

bool grab(const std::string& display, Screen& out) {
  std::string d = output("DISPLAY=" + display + " xwd -root -silent");
  auto card = [&](size_t i) {
    const auto* p = reinterpret_cast<const unsigned char*>(d.data()) + i * 4;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  };
  if (d.size() < 100) return false;
  uint32_t header = card(0), w = card(4), h = card(5), byteOrder = card(7), bpp = card(11),
           line = card(12), red = card(14), green = card(15), blue = card(16), colours = card(19);
  size_t start = header + size_t(colours) * 12;
  if (bpp != 32 || d.size() < start + size_t(line) * h) return false;
  auto channel = [](uint32_t v, uint32_t mask) {
    int shift = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++shift;
    return (v >> shift) & 0xff;
  };
  out.w = int(w);
  out.h = int(h);
  out.rgb.resize(size_t(w) * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(d.data()) + start + y * line + x * 4;
      uint32_t v = byteOrder == 0
                       ? uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]
                       : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
      out.rgb[size_t(y) * w + x] =
          channel(v, red) << 16 | channel(v, green) << 8 | channel(v, blue);
    }
  return true;
}

bool dark(uint32_t c) { return ((c >> 16) & 0xff) + ((c >> 8) & 0xff) + (c & 0xff) < 24; }

// F11 and Alt+Enter in a real window on an X server without a window manager, 1280x1024 so that
// full screen letterboxes the 16:9 picture with bars above and below.
class WindowUnderXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "xwd", "xprop"})
      if (!onPath(tool))
        GTEST_SKIP() << tool << " is not installed (xvfb, xdotool, x11-utils, x11-apps)";
    // Display numbers from :20 up; one whose socket is taken belongs to someone else.
    for (int n = 20; n < 40 && !xvfb_; ++n) {
      std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      if (std::filesystem::exists(socket) ||
          std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
        continue;
      display_ = ":" + std::to_string(n);
      auto x = std::make_unique<Process>(
          std::vector<std::string>{
              output("command -v Xvfb").substr(0, output("command -v Xvfb").find('\n')), display_,
              "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
          std::vector<std::string>{}, (dir_.path() / "xvfb.txt").string());
      if (waitFor([&] { return std::filesystem::exists(socket) || !x->running(); }, 10) &&
          x->running())
        xvfb_ = std::move(x);
    }
    if (!xvfb_) GTEST_SKIP() << "no Xvfb server could start on a display from :20 to :39";
  }

  std::unique_ptr<Process> startGame(const std::string& mode) {
    std::vector<std::string> argv{TRONKEL_BINARY, "--data-dir", (dir_.path() / "data").string()};
    if (!mode.empty()) argv.push_back(mode);
    auto game = std::make_unique<Process>(
        // The X server's GL driver, unloaded at exit, leaves a few hundred bytes that the leak
        // checker cannot name; the game's own memory is checked by every other test.
        argv,
        std::vector<std::string>{"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy",
                                 "ASAN_OPTIONS=detect_leaks=0"},
        (dir_.path() / "game.txt").string());
    window_.clear();
    waitFor(
        [&] {
          std::string ids =
              output("DISPLAY=" + display_ + " xdotool search --name '^Tronkel$' 2>/dev/null");
          window_ = ids.substr(0, ids.find('\n'));
          return !window_.empty() || !game->running();
        },
        60);
    return game;
  }

  // The window's size as the X server has it, "WxH".
  std::string size() {
    std::string info = output("DISPLAY=" + display_ + " xwininfo -id " + window_);
    auto field = [&](const char* name) {
      size_t at = info.find(name);
      return at == std::string::npos
                 ? std::string("?")
                 : std::to_string(std::atoi(info.c_str() + at + std::strlen(name)));
    };
    return field("Width: ") + "x" + field("Height: ");
  }

  bool becomes(const std::string& wanted) {
    return waitFor([&] { return size() == wanted; }, 20);
  }

  void key(const std::string& k) {
    std::system(("DISPLAY=" + display_ + " xdotool key --window " + window_ + " " + k).c_str());
  }

  std::string kept() {
    std::ifstream f(dir_.path() / "data" / "window.json");
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  // The whole 16:9 picture fills the screen's width between black bars of 152 rows: no quarter
  // of it, no part cut off.
  void expectWholePictureFullScreen() {
    Screen s;
    ASSERT_TRUE(waitFor([&] { return grab(display_, s) && !dark(s.at(1270, 865)); }, 20))
        << "the picture's bottom right corner stays black";
    ASSERT_EQ(s.w, 1280);
    ASSERT_EQ(s.h, 1024);
    for (int x : {5, 640, 1274}) {
      SCOPED_TRACE(x);
      EXPECT_TRUE(dark(s.at(x, 100))) << "above the picture";
      EXPECT_TRUE(dark(s.at(x, 920))) << "below the picture";
      EXPECT_FALSE(dark(s.at(x, 160))) << "the picture's top row";
      EXPECT_FALSE(dark(s.at(x, 865))) << "the picture's bottom row";
    }
  }

  TempDir dir_;
  std::string display_, window_;
  std::unique_ptr<Process> xvfb_;
};

TEST_F(WindowUnderXvfb, F11AndAltEnterSwitchFullScreenAndTheChoiceIsKept) {
  auto game = startGame("--window");
  ASSERT_FALSE(window_.empty()) << "no window appeared";
  EXPECT_TRUE(becomes("1280x720")) << size();
  EXPECT_NE(output("DISPLAY=" + display_ + " xprop -id " + window_ + " _NET_WM_ICON")
                .find("Icon (64 x 64)"),
            std::string::npos)
      << "the window has no icon of its own";
  EXPECT_NE(
      output("DISPLAY=" + display_ + " xprop -id " + window_ + " WM_NAME").find("\"Tronkel\""),
      std::string::npos);

  key("F11");
  EXPECT_TRUE(becomes("1280x1024")) << size();
  expectWholePictureFullScreen();
  // Written just after the switch, synced to the disk.
  EXPECT_TRUE(waitFor([&] { return kept() == "{\"fullscreen\":true}\n"; }, 10)) << kept();
  EXPECT_EQ(game->stop(), 0);

  // The next start without --window or --fullscreen opens as it was left.
  game = startGame("");
  ASSERT_FALSE(window_.empty()) << "no window appeared";
  EXPECT_TRUE(becomes("1280x1024")) << size();
  expectWholePictureFullScreen();
  key("alt+Return");
  EXPECT_TRUE(becomes("1280x720")) << size();
  // Written just after the switch, synced to the disk.
  EXPECT_TRUE(waitFor([&] { return kept() == "{\"fullscreen\":false}\n"; }, 10)) << kept();
  EXPECT_EQ(game->stop(), 0);

  // --fullscreen wins over what was kept, and a damaged file is only a lost preference.
  std::ofstream(dir_.path() / "data" / "window.json") << "{\"fullscreen\": tr";
  game = startGame("--fullscreen");
  EXPECT_TRUE(becomes("1280x1024")) << size();
  EXPECT_EQ(game->stop(), 0);
  game = startGame("");
  EXPECT_TRUE(becomes("1280x720")) << size();
  EXPECT_EQ(game->stop(), 0);
}

// Escape on the menu asks whether to quit, and Sí closes the window with exit code 0.
TEST_F(WindowUnderXvfb, EscapeOnTheMenuAndSiQuit) {
  // A save with a name, so the menu opens with no dialog over it.
  const std::string data = (dir_.path() / "data").string();
  std::ofstream(dir_.path() / "name.txt") << "62 dialog Lince\n";
  ASSERT_EQ(runCommand(TRONKEL_BINARY,
                       "--headless --frames 70 --data-dir " + data + " --input " +
                           (dir_.path() / "name.txt").string(),
                       dir_)
                .exitCode,
            0);
  auto game = startGame("--window");
  ASSERT_FALSE(window_.empty()) << "no window appeared";
  ASSERT_TRUE(becomes("1280x720")) << size();
  // The layout's point in the window's pixels (1280 of 1920).
  auto px = [](double x) { return std::to_string(int(x * 1280 / 1920)); };
  // The menu comes after the start-up screen: Escape and a click where Sí stands, at (790, 640),
  // until the game has gone. Before the menu both fall on nothing that acts.
  bool quit = waitFor(
      [&] {
        key("Escape");
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        std::system(("DISPLAY=" + display_ + " xdotool mousemove --window " + window_ + " " +
                     px(790) + " " + px(640) + " click 1")
                        .c_str());
        return waitFor([&] { return !game->running(); }, 2);
      },
      90);
  EXPECT_TRUE(quit) << "Escape and Sí left the game running";
  EXPECT_EQ(game->stop(), 0);
}

}  // namespace
}  // namespace tronkel::test
