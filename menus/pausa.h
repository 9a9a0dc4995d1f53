// SPDX-License-Identifier: MIT
#pragma once
// The pause of a main-mode run: the button, the overlay that freezes the screen and the resume
// button. Back pauses and resumes too.
#include "core/button.h"

namespace tronkel {

class control_pausa : public Button {
  TK_KIND(control_pausa, Button)

 public:
  void onCreate() override;
  void onTap() override;
  void onKeyRelease(int code) override;
};

// While it exists the game is paused: every other entity and every playing sound stands still.
class sys_pausa : public tk::Entity {
  TK_KIND(sys_pausa, tk::Entity)

 public:
  void onCreate() override;
  void onDraw() override;
  void onKeyRelease(int code) override;
};

class reanudad_juego : public Button {
  TK_KIND(reanudad_juego, Button)

 public:
  reanudad_juego() : Button(1.0, 1.0) {}  // no pressed look
  void onCreate() override;
  void onTap() override;
};

}  // namespace tronkel
