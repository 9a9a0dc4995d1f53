// SPDX-License-Identifier: MIT
#include "hiddenmode/control_juego_oculto.h"

#include "core/globals.h"
#include "core/numbers.h"
#include "core/saldo.h"
#include "core/save_store.h"
#include "core/sound.h"
#include "hiddenmode/personaje_oculto.h"
#include "hiddenmode/vida_extra_oculto.h"
#include "mainmode/efectos.h"
#include "platform/ads.h"
#include "platform/canvas.h"
#include "platform/game.h"
#include "platform/i18n.h"

namespace tronkel {

// --- the controller -------------------------------------------------------------------------

void control_juego_oculto::onCreate() {
  tk::Game& g = game();
  Globals& G = globals(g);
  G.AnuncioMostrado = 0;
  if (g.backends().ads) {
    g.ads().loadInterstitial();
    g.ads().loadRewarded(g.settings().ad_rewarded_id);
  }
  G.puntos = 0;
  alarm[kOleada] = 10;
  oleada = g.random().choose({5, 6, 7, 10});
}

void control_juego_oculto::onAlarm(int index) {
  if (index != kOleada) return;
  tk::Random& r = game().random();
  for (int i = 0; i < oleada; ++i) intentarEnemigo();
  oleada = r.choose({5, 6, 7, 9, 10, 11, 12});
  alarm[kOleada] = r.choose({150, 200, 250, 300});
}

void control_juego_oculto::intentarEnemigo() {
  tk::Game& g = game();
  tk::Random& r = g.random();
  const double ancho = g.room().width, alto = g.room().height;
  double ex = r.real01() < 0.5 ? r.real(0, 600) : r.real(1320, ancho);
  double ey = r.real(0, alto);
  // A point taken by anything is given up, not tried again: a wave can come smaller.
  if (!g.anyAt(ex, ey)) g.create<enemigo>(ex, ey, -1);
}

void control_juego_oculto::onDraw() {
  tk::Game& g = game();
  tk::Canvas& c = g.canvas();
  c.setColor(tk::kBlack);
  c.setFont(g.assets().font("ftn_puntaje"));
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.drawText(x, y,
             tk::fill(_("Puntaje: {puntos}"), {{"puntos", std::to_string(globals(g).puntos)}}));
}

// --- the enemy ------------------------------------------------------------------------------

void enemigo::onCreate() {
  // Its own picture gives it a small contact box; what the player sees is drawn apart.
  sprite = game().assets().sprite("spr_enemigo");
  xscale = yscale = 0.5;
  touches = true;
  alejarse();
}

void enemigo::alejarse() {
  tk::Game& g = game();
  const personaje_oculto* p = g.first<personaje_oculto>();
  if (!p) return;
  tk::Random& r = g.random();
  double d = distanceToBox(*p);
  double lejosX = x, lejosY = y, lejos = d;
  for (int n = 0; d <= kLejania && n < kIntentos; ++n) {
    x = r.real(0, g.room().width);
    y = r.real(0, g.room().height);
    d = distanceToBox(*p);
    if (d > lejos) {
      lejos = d;
      lejosX = x;
      lejosY = y;
    }
  }
  if (d <= kLejania) {
    x = lejosX;
    y = lejosY;
  }
}

void enemigo::onStep() {
  const personaje_oculto* p = game().first<personaje_oculto>();
  if (!p) return;  // with the character gone, everything stands still
  if (x != p->x || y != p->y) direction = tk::pointDirection(x, y, p->x, p->y);
  stepToward(p->x, p->y, kVelocidad);
  angle = direction - 180;
}

void enemigo::onDraw() {
  tk::Game& g = game();
  g.canvas().drawSprite(g.assets().sprite("spr_enemigo2"), 0, x, y, 0.4, 0.4, angle);
}

TK_LISTENS_TO(enemigo, personaje_oculto, BalaOculto)

void enemigo::onContact(tk::Entity& other) {
  if (other.is<personaje_oculto>()) {
    tocarPersonaje();
    return;
  }
  // The enemy that ended the run stays to end it: a late bullet does not take it away.
  if (alarm[kAlarmFin] >= 0) return;
  destroy();
  globals(game()).puntos += 1;
}

void enemigo::tocarPersonaje() {
  tk::Game& g = game();
  const Globals& G = globals(g);
  bool oferta = G.AnuncioMostrado == 0 && g.backends().ads && g.ads().rewardedReady();
  crear_explosion(g, x, y);
  if (!oferta) {
    g.destroyAll<personaje_oculto>();
    playIfSoundOn(g, "snd_muerte_personaje");
    alarm[kAlarmFin] = 30;
    return;
  }
  if (control_juego_oculto* c = g.first<control_juego_oculto>()) g.deactivate(*c);
  g.destroyAll<BalaOculto>();
  g.destroyAll<personaje_oculto>();
  playIfSoundOn(g, "snd_muerte_personaje");
  // Above the explosion (-10): the loss is at the centre, under the offer and its countdown.
  g.create<boton_vida_extra_oculto>(tk::kDisplayWidth / 2.0, tk::kDisplayHeight / 2.0 + 110, -11);
  g.create<cerrar_dobles_puntos_oculto>(tk::kDisplayWidth / 2.0 - 300,
                                        tk::kDisplayHeight / 2.0 - 200, -12);
}

void enemigo::onAlarm(int index) {
  if (index == kAlarmFin) guardar_resultado_juego_oculto(game());
}

// --- the end of a run -----------------------------------------------------------------------

void guardar_resultado_juego_oculto(tk::Game& g) {
  Globals& G = globals(g);
  // A missing or damaged file opens empty: its best and its balance then count as 0.
  openSaveFile(g);
  if (G.puntos > quelm_ini_read_whole(g, kSection, "puntajeoculto", 0)) {
    quelm_ini_write_real(g, kSection, "puntajeoculto", double(G.puntos));
    G.puntajeoculto = G.puntos;
  }
  if (G.puntos > G.puntajeMaxTemporadaOculto) {
    quelm_ini_write_real(g, kSection, "puntajeonlineoculto", double(G.puntos));
    G.puntajeMaxTemporadaOculto = G.puntos;
  }
  sumarAlSaldo(g, G.puntos);
  quelm_ini_close(g);
  g.goTo("rm_perder_juego_oculto");
}

}  // namespace tronkel
