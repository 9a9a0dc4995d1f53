// SPDX-License-Identifier: MIT
#include "hiddenmode/personaje_oculto.h"

#include <algorithm>

#include "core/globals.h"
#include "core/sound.h"
#include "core/teclas.h"
#include "hiddenmode/control_juego_oculto.h"
#include "hiddenmode/tutorial.h"
#include "mainmode/personaje.h"
#include "platform/canvas.h"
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
  miraX = g.input().x();
  miraY = g.input().y();
}

void personaje_oculto::onStep() {
  tk::Game& g = game();
  if (g.exists<tutorial>()) return;
  const tk::Input& in = g.input();
  if (in.down() || (!in.steering() && !miraDeTeclas)) {
    miraX = in.x();
    miraY = in.y();
    miraDeTeclas = false;
  } else if (in.steering()) {
    Punto p = moverConTeclas(g, miraX, miraY);
    miraX = p.x;
    miraY = p.y;
    miraDeTeclas = true;
  }
  // The picture faces up, so a finger held down turns it to face the finger.
  double hacia = tk::pointDirection(x, y, miraX, miraY);
  angle = hacia;
  if (in.down() || in.actionDown()) {
    angle = hacia - 90;
    if (cooldown == 0) {
      crearBalaOculto(g, balaactual, x, y);
      cooldown = kEspera;
    }
  }
  if (cooldown > 0) --cooldown;
}

void personaje_oculto::onDraw() {
  drawSelf();
  if (!miraDeTeclas) return;
  // The keys' point has no finger over it: a ring shows where the shots go, dark over white so
  // it reads on the light floor and on the enemies alike.
  tk::Canvas& c = game().canvas();
  c.setColor(tk::kBlack);
  for (double r : {30.0, 29.0, 28.0, 6.0}) c.drawCircle(miraX, miraY, r, r > 10);
  c.setColor(tk::kWhite);
  for (double r : {27.0, 26.0}) c.drawCircle(miraX, miraY, r, true);
  c.drawCircle(miraX, miraY, 3);
}

void BalaOculto::onCreate() {
  tk::Game& g = game();
  sprite = g.assets().sprite(spriteName());
  touches = true;
  const tk::Input& in = g.input();
  const personaje_oculto* p = g.first<personaje_oculto>();
  double haciaX = p ? p->miraX : in.x(), haciaY = p ? p->miraY : in.y();
  setSpeedDirection(kVelocidad, tk::pointDirection(x, y, haciaX, haciaY) +
                                    g.random().real(-kDispersion, kDispersion));
  angle = direction;
}

TK_LISTENS_TO(BalaOculto, enemigo)

void BalaOculto::onContact(tk::Entity&) {
  playIfSoundOn(game(), "snd_golpe");
  destroy();
}

}  // namespace tronkel
