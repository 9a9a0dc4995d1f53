// SPDX-License-Identifier: MIT
#pragma once
#include "platform/game.h"

namespace tronkel {

// The end of every main-mode run: raises the two bests, adds the run's score to the balance
// read from the file, writes the file and moves on, to the reward room from 500 points and to
// the after-game screen below that.
void guardar_resultado_juego(tk::Game& g);

}  // namespace tronkel
