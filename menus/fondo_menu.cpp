// SPDX-License-Identifier: MIT
#include "menus/fondo_menu.h"

#include "core/globals.h"
#include "platform/game.h"

namespace tronkel {

void fondo_menu::onCreate() {
  sprite = game().assets().sprite("spr_fondo_menu");
  frame = globals(game()).codigofondomenu == 1 ? 1 : 0;
}

void fondo_menus::onCreate() {
  sprite = game().assets().sprite("spr_fondo_menus");
  frame = globals(game()).codigofondomenu == 1 ? 1 : 0;
}

void cambiarFondoMenu(tk::Game& g, int codigofondomenu) {
  int f = codigofondomenu == 1 ? 1 : 0;
  g.each<fondo_menu>([f](fondo_menu& e) { e.frame = f; });
  g.each<fondo_menus>([f](fondo_menus& e) { e.frame = f; });
}

}  // namespace tronkel
