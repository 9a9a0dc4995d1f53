// SPDX-License-Identifier: MIT
#include "shop/navegacion.h"
#include "platform/i18n.h"

#include "platform/canvas.h"
#include "platform/game.h"

namespace tronkel {

// Places the shop's exit, title and arrows, and turns taps on the exit and arrows into room
// changes. The exit recomputes its y from the view's top each step, while the title stays where it
// was put on the page.
void salir_tienda::onCreate() { sprite = game().assets().sprite("spr_salir_tienda"); }

void salir_tienda::onStep() { y = game().viewY() + 120; }

void salir_tienda::onTap() { game().goTo("rm_menu"); }

void TituloTienda::onCreate() { sprite = game().assets().sprite("spr_titulo_tienda"); }

void TituloTienda::onDraw() {
  drawSelf();
  tk::Canvas& c = game().canvas();
  c.setColor(tk::kBlack);
  c.setFont(game().assets().font("ftn_tam_normal"));
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.drawText(x, y, tk::tr(titulo_));
}

void FlechaTienda::onCreate() {
  sprite = game().assets().sprite("spr_flecha_tienda");
  if (izquierda_) xscale = -1;
  Button::onCreate();
}

void FlechaTienda::onStep() {
  // Without the flag the arrow keeps its y and scrolls away with the page.
  if (sigueVista_) y = game().viewY() + 540;
}

void FlechaTienda::act() { game().goTo(destino_); }

}  // namespace tronkel
