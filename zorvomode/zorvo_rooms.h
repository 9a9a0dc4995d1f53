// SPDX-License-Identifier: MIT
#pragma once
#include "platform/game.h"

namespace tronkel {

// The Zorvo mode's play screen rm_juegoZorvo and its after-game screen rm_replay_juego_zorvo.
void registerZorvoRooms(tk::Game& g);

}  // namespace tronkel
