// SPDX-License-Identifier: MIT
#pragma once
// The menu's 1000-coin offer: a rewarded video watched to its end adds 1000 coins.
#include "core/button.h"

namespace tronkel {

class boton_mill_puntos : public Button {
  TK_KIND(boton_mill_puntos, Button)

 public:
  boton_mill_puntos() : Button(1.1, 1.0) {}
  void onCreate() override;
  void onAsync(const tk::AsyncEvent& event) override;
  void onDraw() override;

 protected:
  bool blocked() const override;
  void act() override;
};

}  // namespace tronkel
