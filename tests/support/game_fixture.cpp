// SPDX-License-Identifier: MIT
#include "tests/support/game_fixture.h"

namespace tronkel::test {

Session& GameTest::make(uint64_t seed) {
  // The old session goes first, so that two games never hold the same save folder at once here.
  session.reset();
  SessionOptions o;
  o.dataDir = dir.str();
  o.sync = false;
  o.seed = seed;
  // Runs last, so a test can override any of the options set above, even the seed.
  if (adjust) adjust(o);
  session = std::make_unique<Session>(o);
  return *session;
}

Session& GameTest::boot(uint64_t seed, const std::string& room) {
  make(seed).start(room);
  return *session;
}

void GameTest::frames(int n) {
  for (int i = 0; i < n; ++i) game().frame();
}

bool GameTest::runUntilRoom(const std::string& room, int limit) {
  // The room is checked before each frame, so nothing runs if the game is already there.
  for (int i = 0; i < limit && game().roomName() != room; ++i) game().frame();
  return game().roomName() == room;
}

void GameTest::down(double x, double y) { game().input().fingerDown(x, y); }
void GameTest::move(double x, double y) { game().input().fingerMove(x, y); }
void GameTest::up() { game().input().fingerUp(); }

// A frame runs after each half, so the game sees the finger down before it sees it lifted.
void GameTest::tap(double x, double y) {
  down(x, y);
  frames(1);
  up();
  frames(1);
}

bool GameTest::tapOn(const std::string& kind) {
  tk::Entity* e = game().firstByName(kind);
  if (!e) return false;
  tk::Box b = e->box();
  // The box is in room coordinates and the finger in display units, so the view's offset is taken
  // off.
  tap(b.centreX() - game().viewX(), b.centreY() - game().viewY());
  return true;
}

namespace {
// A second session on the same folder, to write or read the save file around the one under test.
SessionOptions scratchOptions(TempDir& dir) {
  SessionOptions o;
  o.dataDir = dir.str();
  o.sync = false;
  o.measureFonts = false;
  return o;
}
}  // namespace

void GameTest::writeSave(const std::map<std::string, IniValue>& keys) {
  // This session is never started, so no start-up check changes the keys being written.
  Session scratch(scratchOptions(dir));
  tk::Game& g = scratch.game();
  openSaveFile(g);
  for (const auto& [key, value] : keys) {
    if (std::holds_alternative<std::string>(value))
      quelm_ini_write_string(g, kSection, key, value);
    else
      quelm_ini_write_real(g, kSection, key, value);
  }
  quelm_ini_close(g);
}

namespace {
template <class F>
auto withStore(TempDir& dir, F&& read) {
  Session scratch(scratchOptions(dir));
  tk::Game& g = scratch.game();
  int status = openSaveFile(g);
  auto result = read(g, status);
  // The open store lives in the globals, so replacing them drops it without a close that would
  // write the file. It comes after read(), which still needs the store.
  g.setGlobals(std::make_unique<Globals>());  // dropped unsaved: reading changes nothing
  return result;
}
}  // namespace

std::optional<double> GameTest::savedNumber(const std::string& key) {
  return withStore(dir, [&](tk::Game& g, int status) -> std::optional<double> {
    // Any status but 1 counts as an unreadable file, and the key is then not looked up.
    if (status != 1 || !quelm_ini_key_exists(g, kSection, key)) return std::nullopt;
    return quelm_ini_read_real(g, kSection, key, 0.0);
  });
}

std::optional<std::string> GameTest::savedText(const std::string& key) {
  return withStore(dir, [&](tk::Game& g, int status) -> std::optional<std::string> {
    if (status != 1 || !quelm_ini_key_exists(g, kSection, key)) return std::nullopt;
    return quelm_ini_read_string(g, kSection, key, std::string());
  });
}

}  // namespace tronkel::test
