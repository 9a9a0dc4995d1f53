// SPDX-License-Identifier: MIT
#pragma once
#include "platform/game.h"

namespace tronkel {

// The backdrop of the shop pages; it stays behind the display while the page scrolls over it.
class fondo_tienda : public tk::Entity {
  TK_KIND(fondo_tienda, tk::Entity)

 public:
  void onCreate() override;
  void onDraw() override;
};

// The three shop pages: characters (taller than the screen), bullets and songs. The arrows go
// round: characters, songs and bullets to the right, the other way to the left.
void registerShopRooms(tk::Game& g);

}  // namespace tronkel
