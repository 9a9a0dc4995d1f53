// SPDX-License-Identifier: MIT
#pragma once
#include "platform/game.h"

namespace tronkel {

// The after-game screen of the main mode.
void registerReplayRoom(tk::Game& g);

}  // namespace tronkel
