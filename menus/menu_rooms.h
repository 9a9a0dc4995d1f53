// SPDX-License-Identifier: MIT
#pragma once
#include "platform/game.h"

namespace tronkel {

// The menu and the information screen.
void registerMenuRooms(tk::Game& g);

}  // namespace tronkel
