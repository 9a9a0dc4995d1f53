// SPDX-License-Identifier: MIT
#pragma once
#include "platform/game.h"

namespace tronkel {

// The main mode's play screen rm_juego.
void registerMainModeRooms(tk::Game& g);

}  // namespace tronkel
