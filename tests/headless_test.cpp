// SPDX-License-Identifier: MIT
// The headless command itself, run as a player's bug report or an outside check would run it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/command.h"
#include "tests/support/temp_dir.h"

namespace tronkel::test {
namespace {

// Runs the built headless command as a separate process and judges it from outside, by its exit
// code, its standard output, its error text and the files it leaves behind. Inputs are first
// written into a temporary folder that belongs to the test, then named on the command line.
// Standard output is read back through dumps() as one JSON object per line. A run that works must
// exit with 0, and a refused or stopped one with 2. The tests with two overlapping games or a
// signal start the binary themselves, as tronkel() is used here only for one finished run at a
// time.
CommandRun tronkel(const std::string& args, const TempDir& dir) {
  return runCommand(TRONKEL_BINARY, args, dir);
}

// Blank lines are skipped, but parse() throws on any other line that is not JSON, so stray text on
// standard output fails the calling test.
std::vector<nlohmann::json> dumps(const std::string& out) {
  std::vector<nlohmann::json> v;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) v.push_back(nlohmann::json::parse(line));
  return v;
}

TEST(HeadlessCommand, AScriptReachesTheMenuAndTheStateIsWritten) {
  TempDir dir;
  // The script also covers both places for a '#': a whole line, and after an event.
  std::string script = writeFile(dir, "s.txt",
                                 "# start-up, then the menu\n"
                                 "1 dump\n"
                                 "61 dump   # after the move\n");
  std::string data = (dir.path() / "data").string();
  // The state file tells the end of the run, all 70 frames done, while the last dump is taken
  // earlier, at event frame 61.
  std::string state = (dir.path() / "state.json").string();
  CommandRun r = tronkel("--headless --frames 70 --seed 3 --data-dir " + data + " --input " +
                             script + " --state " + state,
                         dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto d = dumps(r.out);
  // Stops here on a wrong count, because d[0] and d[1] below would otherwise read past the vector.
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0]["room"], "rm_inicio");
  EXPECT_EQ(d[0]["frame"], 0);  // before frame 1 runs
  EXPECT_EQ(d[1]["room"], "rm_menu");
  EXPECT_EQ(d[1]["globals"]["sonido"], 1);
  EXPECT_EQ(d[1]["globals"]["iduser"], -1);
  EXPECT_TRUE(d[1]["messages"].is_array());
  // The test never creates the data folder, so the command has to make both the folder and the
  // save.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(data) / "control.ini"));
  std::ifstream in(state);
  nlohmann::json s = nlohmann::json::parse(in);
  EXPECT_EQ(s["frame"], 70);
  EXPECT_EQ(s["room"], "rm_menu");
  EXPECT_EQ(s["entities"]["control_menu"].get<int>(), 1);
}

// Each case has one mistake, and the message must name it. Most fail while options and files are
// read, but "70 tapon no_such_kind" is a valid line that can only fail when frame 70 comes, hence
// its 80 frames. With two --settings files, a good one and then a bad one, the message must name
// the bad one.
TEST(HeadlessCommand, BadInputIsOneClearLineAndExitTwo) {
  TempDir dir;
  struct Case {
    std::string args;
    // Building this table also writes the input files, so they are all there before the first
    // command runs. missing.txt is named but never written.
    std::string mentions;
  } cases[] = {
      {"--headless --frames 10 --input " + writeFile(dir, "a.txt", "1 dump\n2 jump 3\n"),
       "script line 2"},
      {"--headless --frames 10 --input " + writeFile(dir, "b.txt", "-1 up\n"), "script line 1"},
      {"--headless --frames 10 --input " + writeFile(dir, "c.txt", "5 tap 10\n"), "tap takes 2"},
      {"--headless --frames 10 --input " + (dir.path() / "missing.txt").string(), "cannot read"},
      {"--headless", "--frames"},
      {"--headless --frames ten", "--frames"},
      {"--bogus", "unknown option --bogus"},
      {"--headless --frames 5 --settings " + writeFile(dir, "s.json", "{\"cipher_key\": 5}"),
       "cipher_key"},
      {"--headless --frames 5 --settings " + writeFile(dir, "ok.json", "{}") + " --settings " +
           writeFile(dir, "later.json", "[1]"),
       "later.json"},
      {"--headless --frames 5 --shot 3", "--shot"},
      {"--headless --frames 80 --input " + writeFile(dir, "d.txt", "70 tapon no_such_kind\n"),
       "no live no_such_kind"},
  };
  for (const auto& c : cases) {
    CommandRun r = tronkel(c.args, dir);
    EXPECT_EQ(r.exitCode, 2) << c.args;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << " said: " << r.err;
    // Exactly one newline means one finished line: neither silence nor a second message.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// Files that are no script or settings at all, frames past the frame counter and bad secrets:
// one line each, never a crash, never megabytes on the terminal.
TEST(HeadlessCommand, OversizedOrOddInputFilesAndNumbersAreOneLineAndExitTwo) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "carpeta");
  const std::string folder = (dir.path() / "carpeta").string();
  // 17 MiB is just over the 16 MiB limit for scripts. The same file serves as a server_ca_file,
  // where it breaks the 1 MiB limit.
  std::string huge = writeFile(dir, "huge.txt", std::string(17u << 20, '#'));
  // 10 MiB stays below the script limit, so the file is read and its event is refused as unknown.
  // The size check in the loop then proves that the message does not repeat the whole word.
  std::string longLine = writeFile(dir, "long.txt", "1 " + std::string(10u << 20, 'x') + "\n");
  // The file holds the raw escape and bell bytes. The message must show them spelled out as \x1b
  // and \x07, so that it cannot colour or ring the terminal.
  std::string escapes = writeFile(dir, "esc.txt", "1 \x1b[31mrojo\x07\n");
  // An ordinary open of a pipe for reading waits until someone writes, and nobody does here. The
  // command must answer that it is not a regular file instead of hanging.
  const std::string fifo = (dir.path() / "tubo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The numbers and secrets sit on both sides of a rule. 99999999999999999999 is too large even
  // for 64 bits, while 9223372036854775807 fits 64 bits and is still refused. "abc" is too short,
  // while "abc-def-gh" has the right 10 characters and fails for its hyphens.
  struct Case {
    std::string args;
    std::string mentions;
  } cases[] = {
      {"--headless --frames 5 --input " + folder, "it is a folder"},
      {"--headless --frames 5 --input /dev/zero", "larger than 16 MiB"},
      {"--headless --frames 5 --input " + huge, "larger than 16 MiB"},
      {"--headless --frames 5 --settings /dev/zero", "larger than 1 MiB"},
      {"--headless --frames 5 --settings " + folder, "it is a folder"},
      {"--headless --frames 5 --input " + longLine, "unknown event"},
      {"--headless --frames 5 --input " + escapes, "\\x1b[31mrojo\\x07"},
      {"--headless --frames 5 --input " + writeFile(dir, "big.txt", "99999999999999999999 up\n"),
       "does not fit the frame counter"},
      {"--headless --frames 5 --input " +
           writeFile(dir, "max.txt", "9223372036854775807 tap 1 1\n"),
       "does not fit the frame counter"},
      {"--headless --frames 5 --settings " +
           writeFile(dir, "ca-pipe.json", "{\"server_ca_file\": \"" + fifo + "\"}"),
       "cannot read the server_ca_file " + fifo + ": it is not a regular file"},
      {"--headless --frames 5 --settings " +
           writeFile(dir, "ca-dev.json", "{\"server_ca_file\": \"/dev/zero\"}"),
       "it is not a regular file"},
      {"--headless --frames 5 --settings " +
           writeFile(dir, "ca-folder.json", "{\"server_ca_file\": \"" + folder + "\"}"),
       "it is a folder"},
      {"--headless --frames 5 --settings " +
           writeFile(dir, "ca-none.json", "{\"server_ca_file\": \"/nada/ca.pem\"}"),
       "cannot read the server_ca_file /nada/ca.pem: it does not exist"},
      {"--headless --frames 5 --settings " +
           writeFile(dir, "ca-big.json", "{\"server_ca_file\": \"" + huge + "\"}"),
       "larger than 1 MiB"},
      {"--headless --frames 5 --settings " +
           writeFile(dir, "utf.json", "{\"web_url\": \"\xff\xfe\"}"),
       "not UTF-8 text"},
      {"--headless --frames 5 --settings " + writeFile(dir, "nan.json", "{\"web_url\": NaN}"),
       "NaN and Infinity are no JSON numbers"},
      {"--headless --frames 5 --settings " +
           writeFile(dir, "short.json", "{\"server_secret\": \"abc\"}"),
       "server_secret must be 10 letters and digits"},
      {"--headless --frames 5 --settings " +
           writeFile(dir, "odd.json", "{\"server_secret\": \"abc-def-gh\"}"),
       "server_secret must be 10 letters and digits"},
  };
  for (const auto& c : cases) {
    CommandRun r = tronkel(c.args, dir);
    EXPECT_EQ(r.exitCode, 2) << c.args;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << " said: " << r.err;
    // Only the first 300 characters are shown on failure, so an overlong message does not flood
    // the test's own output.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err.substr(0, 300);
    EXPECT_LT(r.err.size(), 1000u) << c.args;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << c.args;
  }
  // A frame near 2^31 is a frame like any other: events past the run's end simply never happen.
  CommandRun late = tronkel("--headless --frames 3 --input " +
                                writeFile(dir, "late.txt", "2147483647 tap 10 10\n3 dump\n"),
                            dir);
  EXPECT_EQ(late.exitCode, 0) << late.err;
  // The dump at frame 3 comes although its line stands after the far-off tap, so a late event does
  // not hold up an earlier one written below it.
  EXPECT_EQ(dumps(late.out).size(), 1u);
}

// One game per data folder: a second one says so in one line and leaves the first one's save.
TEST(HeadlessCommand, ASecondGameOnTheSameFolderIsRefusedAndTheFirstKeepsItsSave) {
  TempDir dir;
  std::string data = (dir.path() / "data").string();
  std::string script = writeFile(dir, "first.txt", "70 dialog Lince\n");
  // The first game plays in real time for four seconds (its name saved after one), long enough
  // for the second to try.
  pid_t first = fork();
  ASSERT_GE(first, 0);
  // The child is a copy of the test process, so it leaves through _exit: a plain exit would flush
  // copied buffers and run the test program's exit handlers. Codes 126 and 127 mark a start that
  // failed, and the status check after waitpid reports them.
  if (first == 0) {
    if (!freopen("/dev/null", "w", stderr)) _exit(126);
    execl(TRONKEL_BINARY, TRONKEL_BINARY, "--headless", "--realtime", "--frames", "240",
          "--data-dir", data.c_str(), "--input", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // A busy machine may take a while to start it: up to 20 seconds.
  const auto save = std::filesystem::path(data) / "control.ini";
  // The save's appearance is the sign that the first game is up on this folder. Starting the
  // second one earlier could let it get there first.
  for (int i = 0; i < 1000 && !std::filesystem::exists(save); ++i) usleep(20000);
  ASSERT_TRUE(std::filesystem::exists(save));
  CommandRun second = tronkel("--headless --frames 5 --data-dir " + data, dir);
  EXPECT_EQ(second.exitCode, 2);
  EXPECT_NE(second.err.find("another game is running on the data folder " + data),
            std::string::npos)
      << second.err;
  EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
  int status = 0;
  // Waits for the first game to end, which the third run needs in order to find the folder free.
  ASSERT_EQ(waitpid(first, &status, 0), first);
  // WEXITSTATUS means something only after a normal exit, so WIFEXITED is asked first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // Once the first has gone, the folder is free and its save opens whole, with its name.
  std::string dump = writeFile(dir, "dump.txt", "65 dump\n");
  CommandRun third = tronkel("--headless --frames 65 --data-dir " + data + " --input " + dump +
                                 " --log " + (dir.path() / "log.txt").string(),
                             dir);
  ASSERT_EQ(third.exitCode, 0) << third.err;
  auto d = dumps(third.out);
  ASSERT_EQ(d.size(), 1u);
  // The name came from the first game's script, so finding it here shows that the refused second
  // run did not replace the save.
  EXPECT_EQ(d[0]["globals"]["nombreusuario"], "Lince");
  std::ifstream log(dir.path() / "log.txt");
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("damaged"), std::string::npos) << text;
}

// A run stopped with SIGTERM ends at its next frame and takes its scratch folder with it.
TEST(HeadlessCommand, ARunEndedBySigtermRemovesItsScratchFolder) {
  TempDir dir;
  // TMPDIR points the run at this empty folder, so whatever is left in it afterwards was left by
  // the run.
  const std::filesystem::path tmp = dir.path() / "tmp";
  std::filesystem::create_directory(tmp);
  // The shell starts the game in the background, signals it after two seconds and ends with "wait
  // $p", so the exit code seen here is the game's own. At 60 frames a second, 100000 frames would
  // last about 27 minutes, so the signal is what ends the run.
  CommandRun r = runCommand("env",
                            "TMPDIR=" + tmp.string() + " sh -c '" + std::string(TRONKEL_BINARY) +
                                " --headless --realtime --frames 100000 & p=$!; sleep 2; "
                                "kill -TERM $p; wait $p'",
                            dir);
  // A process simply killed by SIGTERM would give 143 here (128 + 15). Getting 2 shows that the
  // game caught the signal and ended by itself.
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.err.find("stopped by a signal"), std::string::npos) << r.err;
  EXPECT_TRUE(std::filesystem::is_empty(tmp));
}

// A save that is there but cannot be read stops the game before anything is written over it.
TEST(HeadlessCommand, AnUnreadableSaveIsOneLineAndExitTwoAndStaysAsItWas) {
  TempDir dir;
  std::filesystem::path data = dir.path() / "data";
  std::filesystem::create_directories(data / "control.ini");  // a folder where the file goes
  CommandRun r = tronkel("--headless --frames 5 --data-dir " + data.string(), dir);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("cannot read the save file " + (data / "control.ini").string()),
            std::string::npos)
      << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  // Still a folder and still empty: the save path was neither replaced nor written into.
  EXPECT_TRUE(std::filesystem::is_directory(data / "control.ini"));
  EXPECT_TRUE(std::filesystem::is_empty(data / "control.ini"));
}

// Frame 0 is before start-up: the adverts that start-up loads see "ads ready", so the menu's
// 1000-coin button comes; the dump tells the sounds since the last dump and the open dialog.
TEST(HeadlessCommand, FrameZeroEventsComeBeforeStartUpAndTheDumpTellsSoundsAndTheDialog) {
  TempDir dir;
  // The dumps at 70 and 80 enclose the two actions: the name is given at 71 and the button tapped
  // at 75.
  std::string script = writeFile(dir, "s.txt",
                                 "0 ads ready\n"
                                 "0 dump\n"
                                 "70 dump\n"
                                 "71 dialog Lince\n"
                                 "75 tapon boton_mill_puntos\n"
                                 "80 dump\n");
  CommandRun r = tronkel("--headless --frames 80 --input " + script, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto d = dumps(r.out);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0]["frame"], 0);
  EXPECT_EQ(d[0]["dialog"], nullptr);
  EXPECT_EQ(d[1]["room"], "rm_menu");
  EXPECT_EQ(d[1]["entities"]["boton_mill_puntos"], 1);
  // The first start asks for a name.
  ASSERT_TRUE(d[1]["dialog"].is_object());
  EXPECT_EQ(d[1]["dialog"]["prompt"], "Ingresa un nombre de usuario de máximo 15 caracteres:");
  // rfind with position 0 can match only at the start, so this checks that the suggested name
  // begins with "Peruano ".
  EXPECT_EQ(d[1]["dialog"]["text"].get<std::string>().rfind("Peruano ", 0), 0u);
  EXPECT_EQ(d[2]["dialog"], nullptr);
  // The coin button's tap plays its sound once, and only the last dump reports it.
  auto count = [](const nlohmann::json& sounds, const char* name) {
    return std::count(sounds.begin(), sounds.end(), name);
  };
  // The tap at 75 lies after this dump and before the next one, hence 0 here and 1 there.
  EXPECT_EQ(count(d[1]["sounds"], "snd_aceptar"), 0);
  EXPECT_EQ(count(d[2]["sounds"], "snd_aceptar"), 1);
}

TEST(HeadlessCommand, TheSameSeedAndScriptGiveTheSameDumps) {
  TempDir dir;
  std::string script = writeFile(dir, "s.txt", "62 tapon info\n70 dump\n90 dump\n");
  // Each run gets its own data folder. In a shared one the second run would find the first one's
  // save and start from a different state.
  auto once = [&](const std::string& sub) {
    return tronkel("--headless --frames 100 --seed 11 --data-dir " + (dir.path() / sub).string() +
                       " --input " + script,
                   dir);
  };
  CommandRun a = once("a"), b = once("b");
  ASSERT_EQ(a.exitCode, 0) << a.err;
  // Compares the raw text, so key order and number format must match as well as the values.
  EXPECT_EQ(a.out, b.out);
  // Two empty outputs would also be equal, so the count makes sure that there was something to
  // compare.
  EXPECT_EQ(dumps(a.out).size(), 2u);
}

TEST(HeadlessCommand, AShotIsAPictureOfThatFrame) {
  TempDir dir;
  std::string png = (dir.path() / "inicio.png").string();
  // --shot takes a frame and a path joined by a colon; the bare "--shot 3" is refused in the bad
  // input test.
  CommandRun r = tronkel("--headless --frames 5 --shot 3:" + png, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(png, std::ios::binary);
  // Starts as zeros, so a missing or short file fails the comparison instead of reading leftover
  // memory.
  char sig[8] = {};
  in.read(sig, 8);
  // A PNG file opens with one non-text byte and then the letters "PNG", so the comparison starts
  // at the second byte.
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

}  // namespace
}  // namespace tronkel::test
