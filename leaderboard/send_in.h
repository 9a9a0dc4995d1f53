// SPDX-License-Identifier: MIT
#pragma once
// A developer's button: a lift of the finger on its blue box rebuilds the screen a second later,
// so a submitter on it sends again.
#include "platform/game.h"

namespace tronkel {

class send_in : public tk::Entity {
  TK_KIND(send_in, tk::Entity)

 public:
  static constexpr double kIzquierda = 400, kArriba = 10, kDerecha = 520, kAbajo = 30;

  void onCreate() override;
  void onGlobalRelease() override;
  void onAlarm(int index) override;
  void onDraw() override;
};

}  // namespace tronkel
