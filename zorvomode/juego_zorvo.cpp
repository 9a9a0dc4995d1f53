// SPDX-License-Identifier: MIT
#include "zorvomode/juego_zorvo.h"
#include "platform/i18n.h"

#include <algorithm>

#include "core/globals.h"
#include "core/sound.h"
#include "core/teclas.h"
#include "mainmode/efectos.h"
#include "mainmode/personaje.h"
#include "offers/publicidad.h"
#include "platform/ads.h"
#include "platform/canvas.h"
#include "platform/game.h"
#include "zorvomode/resultado_zorvo.h"
#include "zorvomode/vida_extra_zorvo.h"

namespace tronkel {

namespace {

// The character keeps this far from either edge.
constexpr double kMargenPersonaje = 80;
// Waves fall from this far inside either edge.
constexpr int kMargenOleada = 100;
constexpr int kOleadaInicial = 150, kOleadaMinima = 60;

// `veces` tries at a random point of the top edge; a point inside anything already there is
// skipped.
template <class T>
void sembrar(tk::Game& g, int veces) {
  const int ancho = g.room().width;
  for (int i = 0; i < veces; ++i) {
    double x = double(g.random().range(kMargenOleada, ancho - kMargenOleada));
    if (!g.anyAt(x, 0)) g.create<T>(x, 0, -1);
  }
}

// The explosion where the pacman struck, the character gone with its sound.
void perderPersonaje(tk::Game& g, double x, double y) {
  crear_explosion(g, x, y);
  g.destroyAll<personaje_zorvo>();
  playIfSoundOn(g, "snd_muerte_personaje");
}

}  // namespace

// --- the meadow and the character -------------------------------------------------------------

void fondo_zorvo::onDraw() {
  game().canvas().drawSprite(game().assets().sprite("spr_fondo_zorvo"), 0, 0, 0);
}

void personaje_zorvo::onCreate() {
  sprite = game().assets().sprite("spr_personaje");
  frame = marcoPersonaje(globals(game()).personajeactual);
}

void personaje_zorvo::onStep() {
  tk::Game& g = game();
  const tk::Input& in = g.input();
  if (in.down())
    x = in.x();
  else if (in.steering())
    x = moverConTeclas(g, x, y).x;
  x = std::clamp(x, kMargenPersonaje, g.room().width - kMargenPersonaje);
}

// --- the controller ---------------------------------------------------------------------------

void control_juego_zorvo::onCreate() {
  tk::Game& g = game();
  Globals& G = globals(g);
  velocidadnuevositems = kOleadaInicial;
  alarm[kOleada] = kOleadaInicial;
  cantidadcorazones = int(g.random().range(3, 5));
  cantidadpacmans = int(g.random().range(5, 10));
  G.puntajepartidazorvo = 0;
  mover_room = 0;
  G.AnuncioMostrado = 0;
  if (g.backends().ads) g.ads().loadInterstitial();
  cargarVideoGeneral(g);
}

void control_juego_zorvo::onStep() {
  // Frozen under the offer, the controller never sees the character missing.
  if (!game().exists<personaje_zorvo>() && mover_room == 0) {
    alarm[kFin] = 30;
    mover_room = 1;
  }
}

void control_juego_zorvo::onAlarm(int index) {
  if (index == kOleada) {
    oleada();
  } else if (index == kFin) {
    // Only when the pacman that ended the run fell off before its own timer came.
    guardar_resultado_zorvo(game());
  }
}

void control_juego_zorvo::oleada() {
  tk::Game& g = game();
  if (velocidadnuevositems > kOleadaMinima) velocidadnuevositems -= 1;
  // Hearts first: where both would fall on one point, the heart is already there.
  sembrar<corazon_zorvo>(g, cantidadcorazones);
  sembrar<enemigo1_zorvo>(g, cantidadpacmans);
  alarm[kOleada] = velocidadnuevositems;
}

void control_juego_zorvo::onDraw() {
  tk::Game& g = game();
  tk::Canvas& c = g.canvas();
  c.setColor(tk::kBlack);
  c.setFont(g.assets().font("ftn_puntaje"));
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.drawText(g.room().width / 2.0, 150,
             tk::fill(_("PUNTAJE: {puntos}"),
                      {{"puntos", std::to_string(globals(g).puntajepartidazorvo)}}));
}

// --- what falls -------------------------------------------------------------------------------

void CaidaZorvo::onCreate() {
  touches = true;
  velocidadcorazon = int(game().random().range(5, 10));
}

void CaidaZorvo::onStep() { y += velocidadcorazon; }

TK_LISTENS_TO(CaidaZorvo, personaje_zorvo)

void corazon_zorvo::onCreate() {
  CaidaZorvo::onCreate();
  sprite = game().assets().sprite("spr_corazon_zorvo");
}

void corazon_zorvo::onContact(tk::Entity&) {
  tk::Game& g = game();
  playIfSoundOn(g, "snd_colisionMeEncanta");
  globals(g).puntajepartidazorvo += 5;
  g.create<punto5>(x, y, -1);
  destroy();
}

void enemigo1_zorvo::onCreate() {
  CaidaZorvo::onCreate();
  sprite = game().assets().sprite("spr_enemigo1_zorvo");
  xscale = yscale = 0.5;
  angle = 90;
}

void enemigo1_zorvo::onContact(tk::Entity&) {
  tk::Game& g = game();
  Globals& G = globals(g);
  if (G.AnuncioMostrado == 0 && g.backends().ads && g.ads().rewardedReady()) {
    perderPersonaje(g, x, y);
    g.destroyAll<enemigo1_zorvo>();  // this one too
    g.destroyAll<corazon_zorvo>();
    if (control_juego_zorvo* c = g.first<control_juego_zorvo>()) g.deactivate(*c);
    const double w = g.room().width, h = g.room().height;
    g.create<boton_vida_extra_zorvo>(w / 2, h / 2 + 110, -5);
    g.create<cerrar_dobles_puntos_zorvo>(w / 2 - 300, h / 2 - 200, -6);
    return;
  }
  // It falls on; the run ends with its timer, or with the controller's when it falls off first.
  alarm[kAlarmaFin] = 30;
  perderPersonaje(g, x, y);
}

void enemigo1_zorvo::onAlarm(int index) {
  if (index == kAlarmaFin) guardar_resultado_zorvo(game());
}

}  // namespace tronkel
