// SPDX-License-Identifier: MIT
#pragma once
#include "platform/entity.h"

namespace tronkel {

// One main-mode run: its score, its four spawn timers, the end of the run.
class control_juego : public tk::Entity {
  TK_KIND(control_juego, tk::Entity)

 public:
  void onCreate() override;
  void onStep() override;
  void onAlarm(int index) override;
  void onDraw() override;

  int mover_room = 0;

  enum Alarma { kOleada = 0, kRecogible = 1, kGrande = 2, kFin = 3, kJefe = 4 };
};

}  // namespace tronkel
