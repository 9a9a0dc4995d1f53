// SPDX-License-Identifier: MIT
#pragma once
#include "platform/game.h"

namespace tronkel {

// The end of every Zorvo run: raises the mode's best when beaten, adds the run's score to the
// balance read from the file, writes the file and moves to the after-game screen.
void guardar_resultado_zorvo(tk::Game& g);

}  // namespace tronkel
