// SPDX-License-Identifier: MIT
#include "mainmode/instrucciones.h"

#include <algorithm>

#include "core/globals.h"
#include "core/teclas.h"
#include "mainmode/control_juego.h"
#include "mainmode/personaje.h"
#include "menus/pausa.h"
#include "platform/canvas.h"
#include "platform/game.h"
#include "platform/i18n.h"

namespace tronkel {

// Plays the demonstration that opens a run and then hands over to the run itself. The overlay and
// a demonstration character are both started on one closed route, and the character fires again
// each time its alarm comes round. The overlay polls the input every step; the first touch or key
// creates the real controller, pause button and character, clears the demonstration and removes
// the overlay.
const tk::Path& path_instrucciones() {
  // A loop over the instructions picture, beginning where the demonstration character stands.
  static const tk::Path path({{450, 600}, {700, 420}, {950, 600}, {700, 780}, {450, 600}});
  return path;
}

void instrucciones::onCreate() {
  sprite = game().assets().sprite("spr_dedo_instrucciones");
  depth = -1;
  pathStart(&path_instrucciones(), 10, tk::PathEnd::Restart, true);
  globals(game()).juegos += 1;
}

void instrucciones::onStep() {
  tk::Game& g = game();
  if (!g.input().down() && !toqueDeTeclas(g, true)) return;
  // The first touch turns the overlay into the run.
  g.create<control_pausa>(1760, 140, 0);
  g.create<control_juego>(0, 0, -2);
  g.destroyAll<bala_instrucciones>();
  // The position is read before the demonstration character is destroyed, so the real one appears
  // where it stood. Without one, it starts at the first point of the route, (450, 600).
  const personaje_instrucciones* demo = g.first<personaje_instrucciones>();
  double px = demo ? demo->x : path_instrucciones().points().front().x;
  double py = demo ? demo->y : path_instrucciones().points().front().y;
  g.create<personaje>(px, py, -1);
  g.destroyAll<personaje_instrucciones>();
  destroy();
}

void instrucciones::onDraw() {
  tk::Game& g = game();
  tk::Canvas& c = g.canvas();
  c.drawSprite(g.assets().sprite("spr_instucciones"), 0, 700, 600);
  drawSelf();
  c.setColor(tk::kBlack);
  c.setFont(g.assets().font("ftn_puntaje"));
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.drawText(960 + 550, 560, _("Desplázate para\nmoverte y\ndisparar"));
}

void personaje_instrucciones::onCreate() {
  const Globals& G = globals(game());
  sprite = game().assets().sprite("spr_personaje");
  depth = -1;
  frame = marcoPersonaje(G.personajeactual);
  pathStart(&path_instrucciones(), 10, tk::PathEnd::Restart, false);
  // The first shot comes after a single frame; each alarm then sets the next one 15 frames on.
  alarm[0] = 1;
}

void personaje_instrucciones::onAlarm(int index) {
  if (index != 0) return;
  game().create<bala_instrucciones>(x, y, -1);
  alarm[0] = 15;
}

void bala_instrucciones::onCreate() {
  tk::Game& g = game();
  sprite = g.assets().sprite(spriteDeBala(globals(g).balaactual));
  depth = -1;
  // Speed 15 and a spread of 4 degrees repeat the values of kVelocidadBala and kDispersion, so a
  // change there must be copied here.
  setSpeedDirection(15, 0 + g.random().real(-4, 4));
}

}  // namespace tronkel
