// SPDX-License-Identifier: MIT
#pragma once
// The not-enough-coins message, shared by the three shop pages. While it shows, the priced tiles
// do nothing; it goes after a second or as soon as a finger goes down outside it.
#include "platform/entity.h"

namespace tronkel {

class mensaje_compra : public tk::Entity {
  TK_KIND(mensaje_compra, tk::Entity)

 public:
  static constexpr int kDuracion = 60;

  void onCreate() override;
  void onStep() override;
  void onAlarm(int index) override;
  void onDraw() override;

 private:
  void seguirVista();
};

// Puts the message up in the middle of the visible screen.
void crearMensajeCompra(tk::Game& g);

}  // namespace tronkel
