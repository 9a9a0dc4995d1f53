// SPDX-License-Identifier: MIT
#include "aftergame/replay_room.h"

#include "aftergame/replay.h"
#include "leaderboard/highscore.h"

namespace tronkel {

namespace {

// The season's table on the left, the run's result and the two buttons on the right, clear of
// the rate prompt's answers so that a touch on an answer is never also one on them.
void placeReplay(tk::Game& g) {
  g.create<fondo_replay>(0, 0, 10);
  g.create<highscore>(500, 530, 0);
  g.create<replay>(1440, 800, 0);
  g.create<cerrar>(1730, 800, 0);
  g.create<send_new>(0, 0, 0);
}

}  // namespace

void registerReplayRoom(tk::Game& g) { g.addRoom({"rm_replay", placeReplay}); }

}  // namespace tronkel
