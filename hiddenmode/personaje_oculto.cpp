// SPDX-License-Identifier: MIT
#include "hiddenmode/personaje_oculto.h"

#include <algorithm>

#include "core/globals.h"
#include "core/sound.h"
#include "hiddenmode/control_juego_oculto.h"
#include "hiddenmode/tutorial.h"
#include "mainmode/personaje.h"
#include "platform/game.h"

namespace tronkel {

BalaOculto& crearBalaOculto(tk::Game& g, int balaactual, double x, double y) {
  switch (balaactual) {
    case 0:
      return g.create<bala_oculto_1>(x, y, -1);
    case 1:
      return g.create<bala_oculto_2>(x, y, -1);
    case 2:
      return g.create<bala_oculto_5>(x, y, -1);
    case 3:
      return g.create<bala_oculto_4>(x, y, -1);
    default:
      return g.create<bala_oculto_3>(x, y, -1);
  }
}

void personaje_oculto::onCreate() {
  tk::Game& g = game();
  const Globals& G = globals(g);
  sprite = g.assets().sprite("spr_personaje_oculto");
  frame = marcoPersonaje(G.personajeactual);
  balaactual = std::clamp(G.balaactual, 0, 4);
  cooldown = 0;
}

void personaje_oculto::onStep() {
  tk::Game& g = game();
  if (g.exists<tutorial>()) return;
  const tk::Input& in = g.input();
  // The picture faces up, so a finger held down turns it to face the finger.
  double hacia = tk::pointDirection(x, y, in.x(), in.y());
  angle = hacia;
  if (in.down()) {
    angle = hacia - 90;
    if (cooldown == 0) {
      crearBalaOculto(g, balaactual, x, y);
      cooldown = kEspera;
    }
  }
  if (cooldown > 0) --cooldown;
}

void BalaOculto::onCreate() {
  tk::Game& g = game();
  sprite = g.assets().sprite(spriteName());
  touches = true;
  const tk::Input& in = g.input();
  setSpeedDirection(kVelocidad, tk::pointDirection(x, y, in.x(), in.y()) +
                                    g.random().real(-kDispersion, kDispersion));
  angle = direction;
}

TK_LISTENS_TO(BalaOculto, enemigo)

void BalaOculto::onContact(tk::Entity&) {
  playIfSoundOn(game(), "snd_golpe");
  destroy();
}

}  // namespace tronkel
