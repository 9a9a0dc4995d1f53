// SPDX-License-Identifier: MIT
#pragma once
// A whole game, headless, on a fresh save folder: the fixture that tests of every screen use.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/session.h"
#include "core/globals.h"
#include "core/save_store.h"
#include "tests/support/temp_dir.h"

namespace tronkel::test {

class GameTest : public ::testing::Test {
 protected:
  // Builds the game (not started); a later boot() starts over on the same save folder.
  Session& make(uint64_t seed = 1);
  // Builds and enters the first screen.
  Session& boot(uint64_t seed = 1, const std::string& room = "rm_inicio");
  void frames(int n);
  // Runs frames until the live screen is the given one (at most limit frames).
  bool runUntilRoom(const std::string& room, int limit = 600);

  // The finger, in display units.
  void down(double x, double y);
  void move(double x, double y);
  void up();
  void tap(double x, double y);  // down for one frame, then up for one frame
  // A tap on the centre of the first live entity of a kind.
  bool tapOn(const std::string& kind);

  // Writes keys of section datos into control.ini before the game starts.
  void writeSave(const std::map<std::string, IniValue>& keys);
  // Reads a key from control.ini as a number (nullopt when absent or the file is unreadable).
  std::optional<double> savedNumber(const std::string& key);
  std::optional<std::string> savedText(const std::string& key);

  tk::Game& game() { return session->game(); }
  Globals& G() { return session->globals(); }

  TempDir dir;
  // Changes the options of every session that make() builds (a real server, other settings).
  std::function<void(SessionOptions&)> adjust;
  std::unique_ptr<Session> session;
};

}  // namespace tronkel::test
