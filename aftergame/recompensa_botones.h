// SPDX-License-Identifier: MIT
#pragma once
// The reward room's two ways on: a rewarded video for two more boxes, and continue.
#include "core/button.h"

namespace tronkel {

// The random box: a video watched to its end lets two more boxes be opened.
class boton_recompensas_caja_azar : public Button {
  TK_KIND(boton_recompensas_caja_azar, Button)

 public:
  boton_recompensas_caja_azar() : Button(1.1, 1.0) {}
  void onCreate() override;
  void onAsync(const tk::AsyncEvent& event) override;
  void onDraw() override;

 protected:
  void act() override;
  const char* actSound() const override { return nullptr; }
};

// On to the after-game screen.
class continuar_a_mejoras : public Button {
  TK_KIND(continuar_a_mejoras, Button)

 public:
  void onCreate() override;
  void onDraw() override;

 protected:
  void act() override;
};

}  // namespace tronkel
