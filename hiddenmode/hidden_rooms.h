// SPDX-License-Identifier: MIT
#pragma once
#include "platform/entity.h"
#include "platform/game.h"

namespace tronkel {

// The hidden mode's floor. It has no contact shape: every point of the field stays free for
// the waves.
class fondo_juego_oculto : public tk::Entity {
  TK_KIND(fondo_juego_oculto, tk::Entity)

 public:
  void onDraw() override;
};

// The hidden mode's play screen rm_JuegoOculto and its after-game screen rm_perder_juego_oculto.
void registerHiddenModeRooms(tk::Game& g);

}  // namespace tronkel
