// SPDX-License-Identifier: MIT
#include "mainmode/personaje.h"

#include <algorithm>

#include "core/globals.h"
#include "core/sound.h"
#include "core/teclas.h"
#include "mainmode/efectos.h"
#include "mainmode/enemigos.h"
#include "mainmode/vida_extra.h"
#include "menus/pausa.h"
#include "platform/game.h"

namespace tronkel {

const char* spriteDeBala(int tipo) {
  static const char* looks[] = {"spr_bala_1", "spr_bala_2", "spr_bala_3", "spr_bala_4",
                                "spr_bala_5"};
  return looks[std::clamp(tipo, 0, 4)];
}

int marcoPersonaje(int personajeactual) {
  return personajeactual >= 0 && personajeactual < kTotalPersonajes ? personajeactual : 0;
}

void personaje::onCreate() {
  tk::Game& g = game();
  const Globals& G = globals(g);
  sprite = g.assets().sprite("spr_personaje");
  VelocidadPersonaje = 20;
  weapon = 0;
  weaponspd = 10;
  ammo = 0;
  cooldown = 0;
  frame = marcoPersonaje(G.personajeactual);
  balanormal = std::clamp(G.balaactual, 0, 4);
}

void personaje::onStep() {
  tk::Game& g = game();
  tk::Input& in = g.input();
  // The finger, or else the keys and the pad: their point leaves from the character and is held
  // down while a direction or the action is.
  Punto hacia{in.x(), in.y()};
  if (!in.down()) {
    if (!in.steering() && !in.actionDown()) return;
    hacia = moverConTeclas(g, x, y);
  }
  // The offer on the screen or a finger on the pause button: no move, no shot.
  const Entity* pausa = g.first<control_pausa>();
  bool quieto =
      g.exists<boton_vida_extra>() || (in.down() && pausa && pausa->containsPoint(in.x(), in.y()));
  if (!quieto) {
    stepToward(hacia.x, hacia.y, VelocidadPersonaje);
    if (cooldown == 0) fire();
  }
  if (cooldown > 0) --cooldown;
  x = std::clamp(x, 0.0, 1500.0);
  y = std::max(y, 0.0);
}

void personaje::fire() {
  tk::Game& g = game();
  // The count falls before the test, so a pickup of n gives n - 1 triple volleys.
  --ammo;
  if (ammo < 1) weapon = 0;
  if (weapon == 0) {
    switch (balanormal) {
      case 0:
        g.create<bala1>(x, y, -1);
        break;
      case 1:
        g.create<bala2>(x, y, -1);
        break;
      case 2:
        g.create<bala3>(x, y, -1);
        break;
      case 3:
        g.create<bala4>(x, y, -1);
        break;
      default:
        g.create<bala5>(x, y, -1);
        break;
    }
  } else {
    g.create<bala_triple>(x, y, -1);
    g.create<bala_triple>(x, y, -1).direction += -15;
    g.create<bala_triple>(x, y, -1).direction += 15;
  }
  cooldown = weaponspd;
}

void personaje::onDestroy() { playIfSoundOn(game(), "snd_muerte_personaje"); }

void disparo::onCreate() {
  tk::Game& g = game();
  sprite = g.assets().sprite(spriteName());
  touches = true;
  setSpeedDirection(kVelocidadBala, 0 + g.random().real(-kDispersion, kDispersion));
}

TK_LISTENS_TO(disparo, enemigo2, enemigo1, balapopo, enemigo_grande)

void disparo::onContact(tk::Entity& other) {
  tk::Game& g = game();
  Globals& G = globals(g);
  if (other.is<enemigo_grande>()) {
    static_cast<enemigo_grande&>(other).hp -= 1;
  } else if (other.is<balapopo>()) {
    G.punaje += 5;
  } else {
    G.punaje += 1;
    if (leavesBlood()) g.create<sangre>(x, y, -2);
  }
  playIfSoundOn(g, "snd_golpe");
  destroy();
}

}  // namespace tronkel
