// SPDX-License-Identifier: MIT
#include "mainmode/enemigos.h"

#include <algorithm>

#include "core/globals.h"
#include "core/sound.h"
#include "mainmode/control_juego.h"
#include "mainmode/efectos.h"
#include "mainmode/personaje.h"
#include "mainmode/poderes.h"
#include "mainmode/resultado.h"
#include "mainmode/vida_extra.h"
#include "menus/pausa.h"
#include "platform/ads.h"
#include "platform/canvas.h"
#include "platform/game.h"

namespace tronkel {

namespace {

template <class Punto>
void ganar(tk::Entity& at, int puntos) {
  at.game().create<Punto>(at.x, at.y, -3);
  globals(at.game()).punaje += puntos;
}

}  // namespace

// --- every enemy ------------------------------------------------------------------------

void enemigo_juego::onCreate() { touches = true; }

TK_LISTENS_TO(enemigo_juego, personaje, disparo, poder_activado)

void enemigo_juego::onContact(tk::Entity& other) {
  if (other.is<personaje>()) {
    touchPersonaje();
  } else if (other.is<disparo>()) {
    hitByShot(other);
  } else if (hurtByPower()) {
    if (other.is<power_escolta>()) playIfSoundOn(game(), "snd_conque_con_poder_admi");
    hitByPower(other);
  }
}

void enemigo_juego::touchPersonaje() {
  tk::Game& g = game();
  Globals& G = globals(g);
  bool oferta = G.AnuncioMostrado == 0 && g.backends().ads && g.ads().rewardedReady();
  g.destroyAll<personaje>();
  crear_explosion(g, x, y);
  g.destroyAll<control_pausa>();
  if (!oferta) {
    alarm[kAlarmFin] = 30;
    return;
  }
  g.create<boton_vida_extra>(960, 650, -5);
  g.create<cerrar_dobles_puntos>(660, 340, -6);
  if (control_juego* c = g.first<control_juego>()) g.deactivate(*c);
  // The boss, the triple shots, the other pickups and the power effects stay.
  g.destroyAll<enemigo1>();  // enemigo3 is one too
  g.destroyAll<enemigo2>();
  g.destroyAll<enemigoGrande>();
  g.destroyAll<bala>();
  g.destroyAll<balapopo>();
  g.destroyAll<item>();
}

void enemigo_juego::onAlarm(int index) {
  if (index == kAlarmFin) guardar_resultado_juego(game());
}

void enemigo_juego::bleed() {
  if (x > 0) game().create<sangre>(x, y, -3);
}

// --- the small ones -----------------------------------------------------------------------

void enemigo2::onCreate() {
  enemigo_juego::onCreate();
  sprite = game().assets().sprite("spr_enemigo2");
  setSpeedDirection(double(game().random().choose({10, 5, 15, 8})), 180);
}

void enemigo2::hitByShot(tk::Entity&) {
  game().create<punto1>(x, y, -3);
  destroy();
}

void enemigo2::hitByPower(tk::Entity&) {
  ganar<punto1>(*this, 1);
  destroy();
}

void enemigo1::onCreate() {
  enemigo_juego::onCreate();
  sprite = game().assets().sprite("spr_enemigo1");
  setSpeedDirection(double(game().random().choose({10, 5, 15, 8})), 270);
}

void enemigo1::hitByShot(tk::Entity&) {
  game().create<punto1>(x, y, -3);
  destroy();
}

void enemigo3::onCreate() {
  enemigo1::onCreate();
  sprite = game().assets().sprite("spr_enemigo3");
  giro = double(game().random().choose({1, 3, 6, 9}));
}

void balapopo::onCreate() {
  enemigo_juego::onCreate();
  sprite = game().assets().sprite("spr_balapopo");
}

void balapopo::onStep() {
  // Homes on the character while it lives; then flies on as it last went.
  if (const personaje* p = game().first<personaje>())
    setSpeedDirection(5, tk::pointDirection(x, y, p->x, p->y));
}

void balapopo::hitByShot(tk::Entity&) {
  game().create<punto5>(x, y, -3);
  destroy();
}

void balapopo::hitByPower(tk::Entity&) {
  ganar<punto5>(*this, 5);
  destroy();
}

// --- the big ones -------------------------------------------------------------------------

void enemigo_grande::onStep() {
  x -= velocidad;
  // Hits land in the contacts after this, so a kill shows on the next frame.
  if (hp <= 0) {
    killed();
    destroy();
  }
}

void enemigo_grande::onAlarm(int index) {
  enemigo_juego::onAlarm(index);
  if (index != kAlarmBala || x <= 1000) return;  // from x 1000 on it drops nothing more
  game().create<balapopo>(x, y, -2);
  alarm[kAlarmBala] = game().random().choose({80, 60});
}

void enemigo_grande::hitByPower(tk::Entity&) {
  ganar<punto50>(*this, 50);
  destroy();
}

void enemigoGrande::onCreate() {
  enemigo_juego::onCreate();
  tk::Random& r = game().random();
  sprite = game().assets().sprite("spr_enemigoGrande");
  velocidad = double(r.choose({5, 6, 10, 8}));
  hp = r.choose({10, 5, 13});
  frame = double(r.range(0, 1));
  alarm[kAlarmBala] = r.choose({30, 20, 10});
}

void enemigoGrande::killed() { ganar<punto50>(*this, 50); }

void enemigoGrande2::onCreate() {
  enemigo_juego::onCreate();
  sprite = game().assets().sprite("spr_enemigoGrande2");
  velocidad = 2;
  hp = hp2 = 90;
  alarm[kAlarmBala] = 20;
  alarm[kAlarmSuministro] = 90;
}

void enemigoGrande2::onAlarm(int index) {
  enemigo_grande::onAlarm(index);
  if (index != kAlarmSuministro) return;
  // Supplies for the fight: a triple shot every 90 frames while the boss lives.
  game().create<item>(1920, double(game().random().range(100, 980)), -1);
  alarm[kAlarmSuministro] = 90;
}

void enemigoGrande2::killed() { ganar<punto200>(*this, 200); }

void enemigoGrande2::onDraw() {
  drawSelf();
  // Over the boss, but held inside the screen while the boss enters at the right edge (or
  // stands high) and beside the pause button rather than under it, so that the whole bar reads.
  constexpr double kMargen = 20;
  tk::Box bar{x - 150, y - 320, x + 100, y - 290};
  const double dx = std::min(0.0, tk::kDisplayWidth - kMargen - bar.right);
  const double dy = std::max(0.0, kMargen - bar.top);
  bar = {bar.left + dx, bar.top + dy, bar.right + dx, bar.bottom + dy};
  if (const auto* pausa = game().first<control_pausa>(); pausa && pausa->box().overlaps(bar)) {
    const double left = pausa->box().left - kMargen - bar.right;
    bar = {bar.left + left, bar.top, bar.right + left, bar.bottom};
  }
  game().canvas().drawHealthBar(bar.left, bar.top, bar.right, bar.bottom, hp * 100.0 / hp2,
                                tk::kBlack, {255, 0, 0}, {0, 128, 0}, 1, true, false);
}

}  // namespace tronkel
