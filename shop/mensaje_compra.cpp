// SPDX-License-Identifier: MIT
#include "shop/mensaje_compra.h"
#include "platform/i18n.h"

#include "core/sound.h"
#include "platform/canvas.h"
#include "platform/game.h"

namespace tronkel {

void crearMensajeCompra(tk::Game& g) {
  g.create<mensaje_compra>(g.room().width / 2.0, g.viewY() + 540, -5);
}

void mensaje_compra::onCreate() {
  sprite = game().assets().sprite("spr_mensaje_compra");
  alarm[0] = kDuracion;
  // The error beep sounds even with sound off.
  playAlways(game(), "snd_error_compra");
}

// It keeps its place on the display while the page scrolls.
void mensaje_compra::seguirVista() { y = game().viewY() + 540; }

void mensaje_compra::onStep() {
  seguirVista();
  const tk::Input& in = game().input();
  if (in.down() && !containsPoint(in.x(), in.y())) destroy();
}

void mensaje_compra::onAlarm(int index) {
  if (index == 0) destroy();
}

void mensaje_compra::onDraw() {
  tk::Game& g = game();
  tk::Canvas& c = g.canvas();
  c.setColor(tk::kBlack);
  c.setAlpha(0.5);
  c.drawRect(0, 0, g.room().width, g.room().height);
  c.setAlpha(1);
  // Twice over, so that the panel's soft edge and shadow come out full.
  drawSelf();
  drawSelf();
  c.setFont(g.assets().font("ftn_online_score"));
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.drawText(x, y, _("Necesitas más dinero\npara comprar."));
}

}  // namespace tronkel
