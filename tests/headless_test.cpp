// The headless command itself, run as a player's bug report or an outside check would run it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace tronkel::test {
namespace {

struct CommandRun {
  int exitCode = -1;
  std::string out, err;
};

CommandRun tronkel(const std::string& args, const TempDir& dir) {
  std::string errFile = (dir.path() / "stderr.txt").string();
  std::string cmd = std::string(TRONKEL_BINARY) + " " + args + " 2>" + errFile;
  CommandRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream e(errFile);
  std::stringstream ss;
  ss << e.rdbuf();
  r.err = ss.str();
  return r;
}

std::string write(const TempDir& dir, const std::string& name, const std::string& text) {
  auto path = dir.path() / name;
  std::ofstream(path) << text;
  return path.string();
}

std::vector<nlohmann::json> dumps(const std::string& out) {
  std::vector<nlohmann::json> v;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) v.push_back(nlohmann::json::parse(line));
  return v;
}

TEST(HeadlessCommand, AScriptReachesTheMenuAndTheStateIsWritten) {
  TempDir dir;
  std::string script = write(dir, "s.txt",
                             "# start-up, then the menu\n"
                             "1 dump\n"
                             "61 dump   # after the move\n");
  std::string data = (dir.path() / "data").string();
  std::string state = (dir.path() / "state.json").string();
  CommandRun r = tronkel("--headless --frames 70 --seed 3 --data-dir " + data + " --input " +
                             script + " --state " + state,
                         dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto d = dumps(r.out);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0]["room"], "rm_inicio");
  EXPECT_EQ(d[0]["frame"], 0);  // before frame 1 runs
  EXPECT_EQ(d[1]["room"], "rm_menu");
  EXPECT_EQ(d[1]["globals"]["sonido"], 1);
  EXPECT_EQ(d[1]["globals"]["iduser"], -1);
  EXPECT_TRUE(d[1]["messages"].is_array());
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(data) / "control.ini"));
  std::ifstream in(state);
  nlohmann::json s = nlohmann::json::parse(in);
  EXPECT_EQ(s["frame"], 70);
  EXPECT_EQ(s["room"], "rm_menu");
  EXPECT_EQ(s["entities"]["control_menu"].get<int>(), 1);
}

TEST(HeadlessCommand, BadInputIsOneClearLineAndExitTwo) {
  TempDir dir;
  struct Case {
    std::string args;
    std::string mentions;
  } cases[] = {
      {"--headless --frames 10 --input " + write(dir, "a.txt", "1 dump\n2 jump 3\n"),
       "script line 2"},
      {"--headless --frames 10 --input " + write(dir, "b.txt", "-1 up\n"), "script line 1"},
      {"--headless --frames 10 --input " + write(dir, "c.txt", "5 tap 10\n"), "tap takes 2"},
      {"--headless --frames 10 --input " + (dir.path() / "missing.txt").string(), "cannot read"},
      {"--headless", "--frames"},
      {"--headless --frames ten", "--frames"},
      {"--bogus", "unknown option --bogus"},
      {"--headless --frames 5 --settings " + write(dir, "s.json", "{\"cipher_key\": 5}"),
       "cipher_key"},
      {"--headless --frames 5 --settings " + write(dir, "ok.json", "{}") + " --settings " +
           write(dir, "later.json", "[1]"),
       "later.json"},
      {"--headless --frames 5 --shot 3", "--shot"},
      {"--headless --frames 80 --input " + write(dir, "d.txt", "70 tapon no_such_kind\n"),
       "no live no_such_kind"},
  };
  for (const auto& c : cases) {
    CommandRun r = tronkel(c.args, dir);
    EXPECT_EQ(r.exitCode, 2) << c.args;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << " said: " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST(HeadlessCommand, TheSameSeedAndScriptGiveTheSameDumps) {
  TempDir dir;
  std::string script = write(dir, "s.txt", "62 tapon info\n70 dump\n90 dump\n");
  auto once = [&](const std::string& sub) {
    return tronkel("--headless --frames 100 --seed 11 --data-dir " + (dir.path() / sub).string() +
                       " --input " + script,
                   dir);
  };
  CommandRun a = once("a"), b = once("b");
  ASSERT_EQ(a.exitCode, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(dumps(a.out).size(), 2u);
}

TEST(HeadlessCommand, AShotIsAPictureOfThatFrame) {
  TempDir dir;
  std::string png = (dir.path() / "inicio.png").string();
  CommandRun r = tronkel("--headless --frames 5 --shot 3:" + png, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(png, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

}  // namespace
}  // namespace tronkel::test
