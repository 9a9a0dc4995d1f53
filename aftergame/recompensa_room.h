// SPDX-License-Identifier: MIT
#pragma once
// The reward room rm_recompensa, after a main-mode run of 500 points or more.
#include "platform/entity.h"
#include "platform/game.h"

namespace tronkel {

// The room's festive backdrop with its call to choose.
class fondo_recompensa : public tk::Entity {
  TK_KIND(fondo_recompensa, tk::Entity)

 public:
  void onCreate() override;
  void onDraw() override;
};

void registerRewardRoom(tk::Game& g);

}  // namespace tronkel
