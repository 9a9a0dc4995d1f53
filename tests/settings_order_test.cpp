// SPDX-License-Identifier: MIT
// The settings come in layers: built-in defaults, the system's drop-in folder, the player's own
// file, then each --settings file; a later value wins and a bad file anywhere stops the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "platform/settings.h"
#include "tests/support/command.h"
#include "tests/support/temp_dir.h"

namespace tronkel::test {
namespace {

namespace fs = std::filesystem;

// Two system folders (XDG_CONFIG_DIRS=sysA:sysB), the player's folder and two --settings files.
struct Layout {
  TempDir dir;
  fs::path sysA() const { return dir.path() / "sysA" / "tronkel" / "settings.d"; }
  fs::path sysB() const { return dir.path() / "sysB" / "tronkel" / "settings.d"; }
  fs::path user() const { return dir.path() / "home" / "tronkel" / "settings.json"; }
  std::string env() const {
    return "XDG_CONFIG_DIRS=" + (dir.path() / "sysA").string() + ":" +
           (dir.path() / "sysB").string() + " XDG_CONFIG_HOME=" + (dir.path() / "home").string();
  }
  void put(const fs::path& p, const std::string& text) const {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
};

std::string webUrl(const std::string& v) { return R"({"web_url": ")" + v + R"("})"; }

struct Env {
  Env(const Layout& l) {
    ::setenv("XDG_CONFIG_DIRS",
             ((l.dir.path() / "sysA").string() + ":" + (l.dir.path() / "sysB").string()).c_str(),
             1);
    ::setenv("XDG_CONFIG_HOME", (l.dir.path() / "home").string().c_str(), 1);
  }
  ~Env() {
    ::setenv("XDG_CONFIG_DIRS", "/nonexistent/tronkel-tests/xdg", 1);
    ::setenv("XDG_CONFIG_HOME", "/nonexistent/tronkel-tests/home", 1);
  }
};

// Which files hold a web_url, and the value that must win.
struct OrderCase {
  const char* name;
  std::map<std::string, std::string> files;  // "sysA/NAME", "sysB/NAME", "user", "cli1", "cli2"
  std::string wins;                          // "" for the built-in default
};

TEST(SettingsOrder, ALaterLayerWins) {
  const std::vector<OrderCase> cases = {
      {"nothing", {}, ""},
      {"one drop-in", {{"sysA/50-a.json", "a"}}, "a"},
      {"drop-ins in name order", {{"sysA/10-x.json", "x"}, {"sysA/90-y.json", "y"}}, "y"},
      {"name order across folders", {{"sysB/90-b.json", "b"}, {"sysA/10-a.json", "a"}}, "b"},
      {"an earlier folder hides the same name",
       {{"sysA/50-s.json", "a"}, {"sysB/50-s.json", "b"}},
       "a"},
      {"files not ending in .json are left", {{"sysA/50-a.json.bak", "bak"}}, ""},
      {"the player's file over the drop-ins", {{"sysA/99-z.json", "z"}, {"user", "u"}}, "u"},
      {"--settings over the player's file", {{"user", "u"}, {"cli1", "c1"}}, "c1"},
      {"the last --settings wins", {{"cli1", "c1"}, {"cli2", "c2"}, {"sysA/1.json", "s"}}, "c2"},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    Layout l;
    std::vector<std::string> cli;
    for (auto& [where, value] : c.files) {
      if (where == "user")
        l.put(l.user(), webUrl(value));
      else if (where.rfind("cli", 0) == 0)
        l.put(l.dir.path() / (where + ".json"), webUrl(value));
      else
        l.put((where[3] == 'A' ? l.sysA() : l.sysB()) / where.substr(5), webUrl(value));
    }
    for (const char* f : {"cli1", "cli2"})
      if (c.files.count(f)) cli.push_back((l.dir.path() / (std::string(f) + ".json")).string());
    Env env(l);
    tk::Settings s = tk::Settings::defaults();
    std::string error;
    ASSERT_TRUE(s.loadLayers(cli, error)) << error;
    EXPECT_EQ(s.web_url, c.wins.empty() ? tk::Settings::defaults().web_url : c.wins);
    // Keys a layer does not name stay as the layers below left them.
    EXPECT_EQ(s.server_secret, tk::Settings::defaults().server_secret);
  }
}

TEST(SettingsOrder, ALaterLayerKeepsTheKeysItDoesNotName) {
  Layout l;
  l.put(l.sysA() / "50-server.json", R"({"server_url": "https://a.invalid/", "web_url": "w"})");
  l.put(l.user(), webUrl("u"));
  Env env(l);
  tk::Settings s = tk::Settings::defaults();
  std::string error;
  ASSERT_TRUE(s.loadLayers({}, error)) << error;
  EXPECT_EQ(s.server_url, "https://a.invalid/");
  EXPECT_EQ(s.web_url, "u");
}

// A bad file in each place: the game names it in one line and stops with code 2, whatever the
// other layers hold.
TEST(SettingsOrder, ABadFileInAnyLayerStopsTheGame) {
  for (const char* place : {"sysA", "sysB", "user", "cli"}) {
    SCOPED_TRACE(place);
    Layout l;
    l.put(l.sysA() / "10-good.json", webUrl("a"));
    l.put(l.user(), webUrl("u"));
    std::string good = (l.dir.path() / "good.json").string();
    l.put(good, webUrl("c"));
    fs::path bad = std::string(place) == "sysA"   ? l.sysA() / "20-bad.json"
                   : std::string(place) == "sysB" ? l.sysB() / "20-bad.json"
                   : std::string(place) == "user" ? l.user()
                                                  : l.dir.path() / "bad.json";
    l.put(bad, R"({"web_url": )");
    std::string args = "--headless --frames 1 --settings " + good;
    if (std::string(place) == "cli") args += " --settings " + bad.string();
    CommandRun r = runCommand(l.env() + " " + TRONKEL_BINARY, args, l.dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(bad.string()), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST(SettingsOrder, AnUnknownKeyInADropInNamesTheFile) {
  Layout l;
  l.put(l.sysA() / "50-x.json", R"({"no_such_key": "1"})");
  Env env(l);
  tk::Settings s = tk::Settings::defaults();
  std::string error;
  EXPECT_FALSE(s.loadLayers({}, error));
  EXPECT_NE(error.find((l.sysA() / "50-x.json").string()), std::string::npos) << error;
  EXPECT_NE(error.find("no_such_key"), std::string::npos) << error;
}

}  // namespace
}  // namespace tronkel::test
