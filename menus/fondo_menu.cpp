// SPDX-License-Identifier: MIT
#include "menus/fondo_menu.h"

#include "core/globals.h"
#include "platform/game.h"

namespace tronkel {

namespace {
// Picks the frame of the menu backgrounds: 1 when the code is 1, otherwise 0. New backgrounds take
// it from the globals in onCreate, while cambiarFondoMenu updates those that already exist from
// its argument, without touching the globals.
int frameFor(int codigofondomenu) { return codigofondomenu == 1 ? 1 : 0; }
}  // namespace

int frame_fondo_menu(const tk::Game& g) { return frameFor(globals(g).codigofondomenu); }

void fondo_menu::onCreate() {
  sprite = game().assets().sprite("spr_fondo_menu");
  frame = frame_fondo_menu(game());
}

void fondo_menus::onCreate() {
  sprite = game().assets().sprite("spr_fondo_menus");
  frame = frame_fondo_menu(game());
}

void cambiarFondoMenu(tk::Game& g, int codigofondomenu) {
  int f = frameFor(codigofondomenu);
  g.each<fondo_menu>([f](fondo_menu& e) { e.frame = f; });
  g.each<fondo_menus>([f](fondo_menus& e) { e.frame = f; });
}

}  // namespace tronkel
