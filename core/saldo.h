// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "platform/game.h"

namespace tronkel {

// The end of a run pays its score into the coin balance. The file holds the balance and the
// global only mirrors it, so the sum starts from the saved "puntajetotal" (0 when missing). The
// save store must be open; closing it is the caller's.
void sumarAlSaldo(tk::Game& g, int64_t puntos);

}  // namespace tronkel
