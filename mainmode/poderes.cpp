// SPDX-License-Identifier: MIT
#include "mainmode/poderes.h"

#include "core/globals.h"
#include "core/sound.h"
#include "mainmode/efectos.h"
#include "mainmode/enemigos.h"
#include "mainmode/personaje.h"
#include "platform/game.h"

namespace tronkel {

namespace {

const char* spriteOf(const tk::Entity& e) {
  if (e.is<item>()) return "spr_item";
  if (e.is<power_escudo>()) return "spr_power_escudo";
  if (e.is<power_bomba>()) return "spr_power_bomba";
  if (e.is<power_meencanta>()) return "spr_power_meencanta";
  return "spr_power_escolta_miniatura";
}

}  // namespace

// --- pickups ------------------------------------------------------------------------------

void recogible::onCreate() {
  sprite = game().assets().sprite(spriteOf(*this));
  touches = true;
  velocidad = double(game().random().choose({10, 5, 15, 8}));
  itemalfa = 0.05;
}

void recogible::onStep() {
  x -= velocidad;
  // Blinks between full opacity and about 0.4.
  alpha -= itemalfa;
  if (alpha < 0.4) itemalfa = -itemalfa;
  if (alpha > 1) itemalfa = -itemalfa;
}

TK_LISTENS_TO(recogible, personaje)

void recogible::onContact(tk::Entity& other) {
  tk::Game& g = game();
  apply(other);
  globals(g).punaje += 5;
  if (showsPopup()) g.create<punto5>(x, y, -3);
  destroy();
}

void item::apply(tk::Entity& who) {
  tk::Game& g = game();
  auto& p = static_cast<personaje&>(who);
  p.weapon = 1;
  p.weaponspd = 10;
  p.ammo = g.random().choose({30, 10, 20});
  playIfSoundOn(g, "snd_poder_bala_triple");
}

void power_escudo::apply(tk::Entity&) { game().create<power_escudo_activado>(x, y, -3); }

void power_bomba::apply(tk::Entity&) {
  tk::Game& g = game();
  playIfSoundOn(g, "snd_poder_bomba");
  // No points and no pop-ups; their blood shows where they stood. The boss stays.
  g.destroyAll<enemigoGrande>();
  g.destroyAll<balapopo>();
  g.destroyAll<enemigo2>();
}

void power_meencanta::apply(tk::Entity& who) {
  tk::Game& g = game();
  playIfSoundOn(g, "snd_poder_bomba");
  // A running aura is neither renewed nor lengthened.
  if (!g.exists<power_meencanta_activado>()) g.create<power_meencanta_activado>(who.x, who.y, 0);
}

void power_escolta_miniatura::apply(tk::Entity& who) {
  tk::Game& g = game();
  playIfSoundOn(g, "snd_poder_bomba");
  if (g.exists<personaje>()) g.create<power_escolta>(who.x, who.y, -2);
}

// --- power effects ------------------------------------------------------------------------

void power_escudo_activado::onCreate() {
  sprite = game().assets().sprite("spr_power_escudo_activado");
  xscale = yscale = 0;
  playIfSoundOn(game(), "snd_muerte_con_escudo");
}

void power_escudo_activado::onStep() {
  xscale += 0.05;
  yscale += 0.05;
  // Floating steps of 0.05 land a hair under 1 on the 20th frame.
  if (xscale >= 1 - 1e-9) destroy();
}

void poder_seguidor::onStep() {
  // Once the character is gone they stay where they were until their time runs out.
  if (const personaje* p = game().first<personaje>()) {
    x = p->x;
    y = p->y;
  }
}

void power_meencanta_activado::onCreate() {
  depth = -2;
  sprite = game().assets().sprite("spr_power_meencanta_activado");
  alarm[0] = 300;
}

void power_escolta::onCreate() {
  sprite = game().assets().sprite("spr_power_escolta");
  alpha = 0.8;
  alarm[0] = 360;
  playIfSoundOn(game(), "snd_poder_bomba");
}

}  // namespace tronkel
