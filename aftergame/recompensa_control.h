// SPDX-License-Identifier: MIT
#pragma once
// The reward room's controller: deals the hidden amounts of the ten boxes, one pick a frame, and
// puts up the way on once two boxes are open.
#include <array>

#include "platform/entity.h"

namespace tronkel {

class control_recompensas : public tk::Entity {
  TK_KIND(control_recompensas, tk::Entity)

 public:
  static constexpr int kCajas = 10;
  static constexpr int kReparto = 1;  // the alarm that deals

  void onCreate() override;
  void onAlarm(int index) override;
  void onStep() override;
  void onDraw() override {}

  std::array<int, kCajas> recompensas{};
  int repeticiones100 = 0;
  int repeticiones1000 = 0;
};

}  // namespace tronkel
