// SPDX-License-Identifier: MIT
#pragma once
#include "platform/game.h"

namespace tronkel {

// Registers every screen with what it places when it starts.
void registerRooms(tk::Game& g);

}  // namespace tronkel
