// SPDX-License-Identifier: MIT
#include "zorvomode/instrucciones_zorvo.h"
#include "platform/i18n.h"

#include "core/teclas.h"
#include "platform/canvas.h"
#include "platform/game.h"
#include "zorvomode/juego_zorvo.h"

namespace tronkel {

// Shows the instructions picture with a finger sliding over it, and waits. onStep polls the input
// and, on a touch or when toqueDeTeclas answers, creates the controller and destroys this entity,
// which ends both the drawing and the handling of Back here.
const tk::Path& path_instrucciones_zorvo() {
  // Left and right along the arrow of the picture, as the character moves under the finger.
  static const tk::Path path({{0, 0}, {240, 0}});
  return path;
}

void instruciones_zorvo::onCreate() {
  sprite = game().assets().sprite("spr_dedo_instrucciones");
  // The path is a function static, so the pointer handed over stays valid however long the finger
  // walks it.
  pathStart(&path_instrucciones_zorvo(), 10, tk::PathEnd::Reverse, false);
}

void instruciones_zorvo::onStep() {
  tk::Game& g = game();
  if (!g.input().down() && !toqueDeTeclas(g, true)) return;
  g.create<control_juego_zorvo>(0, 0, 0);
  destroy();
}

void instruciones_zorvo::onKeyRelease(int code) {
  if (code == tk::kKeyBack) game().goTo("rm_menu");
}

void instruciones_zorvo::onDraw() {
  tk::Game& g = game();
  tk::Canvas& c = g.canvas();
  c.drawSprite(g.assets().sprite("spr_instruccions_zorvo"), 0, 960, 430);
  drawSelf();
  c.setColor(tk::kBlack);
  c.setFont(g.assets().font("ftn_tam_normal"));
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.drawText(g.room().width / 2.0, 250,
             _("Toma los corazones y no los pacmans.\nDesplázate para moverte"));
}

}  // namespace tronkel
