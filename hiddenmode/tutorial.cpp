// SPDX-License-Identifier: MIT
#include "hiddenmode/tutorial.h"

#include "core/globals.h"
#include "core/teclas.h"
#include "hiddenmode/control_juego_oculto.h"
#include "platform/canvas.h"
#include "platform/game.h"
#include "platform/i18n.h"

namespace tronkel {

const tk::Path& path_instruccion() {
  // Round the character standing in the middle, the way a finger would aim at enemies coming
  // from either side: right, under, left, over and back.
  static const tk::Path path({{0, 0},
                              {-120, 140},
                              {-360, 200},
                              {-600, 140},
                              {-720, 0},
                              {-600, -140},
                              {-360, -200},
                              {-120, -140},
                              {0, 0}});
  return path;
}

void tutorial::onCreate() {
  sprite = game().assets().sprite("spr_tutorial_oculto");
  pathStart(&path_instruccion(), 10, tk::PathEnd::Restart, false);
}

void tutorial::onGlobalPress() { empezar(); }

// Space, Enter or a pad's A start the run as a touch does; the directions only aim.
void tutorial::onStep() {
  if (toqueDeTeclas(game(), false)) empezar();
}

void tutorial::empezar() {
  tk::Game& g = game();
  globals(g).enviar_puntaje = 1;
  g.create<control_juego_oculto>(960, 100, -2);
  destroy();
}

void tutorial::onKeyRelease(int code) {
  if (code == tk::kKeyBack) game().goTo("rm_menu");
}

void tutorial::onDraw() {
  tk::Game& g = game();
  tk::Canvas& c = g.canvas();
  drawSelf();
  c.setColor(tk::kBlack);
  c.setFont(g.assets().font("ftn_online_score"));
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.drawText(tk::kDisplayWidth / 2.0, 300, _("Pulsa para disparar y mover tu dirección"));
}

}  // namespace tronkel
