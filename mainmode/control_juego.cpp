// SPDX-License-Identifier: MIT
#include "mainmode/control_juego.h"

#include "core/globals.h"
#include "mainmode/enemigos.h"
#include "mainmode/personaje.h"
#include "mainmode/poderes.h"
#include "mainmode/resultado.h"
#include "mainmode/vida_extra.h"
#include "platform/ads.h"
#include "platform/canvas.h"
#include "platform/game.h"
#include "platform/i18n.h"

namespace tronkel {

namespace {

// Drives a main-mode run through alarms. onCreate resets the run's globals and starts the spawn
// timers; onAlarm creates enemies and pickups at the right edge and sets each spawn timer again.
// onStep watches for the character's disappearance and starts a 30-frame countdown, after which
// the result is saved unless the extra-life offer is up.
constexpr double kBordeDerecho = 1920;

// The first pickup and every big enemy wait one of these.
int esperaLarga(tk::Random& r) { return r.choose({300, 150, 600, 900, 30, 400}); }
double altura(tk::Random& r) { return double(r.range(100, 980)); }

}  // namespace

void control_juego::onCreate() {
  tk::Game& g = game();
  Globals& G = globals(g);
  tk::Random& r = g.random();
  G.punaje = 0;
  alarm[kOleada] = 30;
  alarm[kRecogible] = esperaLarga(r);
  alarm[kJefe] = 3000;
  // Requested this early so that a rewarded ad can be ready when an enemy touches the character,
  // which is when the offer is decided.
  if (g.backends().ads) {
    g.ads().loadInterstitial();
    g.ads().loadRewarded(g.settings().ad_rewarded_run_id);
  }
  alarm[kGrande] = esperaLarga(r);
  // While this is 0, enemigo_juego::touchPersonaje may offer the extra life.
  G.AnuncioMostrado = 0;
  G.enviar_puntaje = 1;
  mover_room = 0;
}

void control_juego::onStep() {
  // mover_room lets the countdown start once; without it every step would put the alarm back to 30
  // and it would never run out.
  if (!game().exists<personaje>() && mover_room == 0) {
    alarm[kFin] = 30;
    mover_room = 1;
  }
}

void control_juego::onAlarm(int index) {
  tk::Game& g = game();
  const Globals& G = globals(g);
  tk::Random& r = g.random();
  switch (index) {
    case kOleada:
      for (int i = 0; i < 5; ++i) g.create<enemigo2>(kBordeDerecho, altura(r), -1);
      alarm[kOleada] = r.choose({60, 30, 45, 50, 90, 75});
      break;
    case kRecogible: {
      double y = altura(r);
      int kind;
      // codigo1 adds kind 3 to the draw and codigo3 adds kind 4. With codigo3 alone, kind 4 is
      // left out while a power_escolta exists, and the draw falls back to 0 to 2.
      if (G.codigo1 == 1 && G.codigo3 == 1)
        kind = int(r.range(0, 4));
      else if (G.codigo1 == 1)
        kind = int(r.range(0, 3));
      else if (G.codigo3 == 1 && !g.exists<power_escolta>())
        kind = r.choose({0, 1, 2, 4});
      else
        kind = int(r.range(0, 2));
      switch (kind) {
        case 0:
          g.create<item>(kBordeDerecho, y, -1);
          break;
        case 1:
          g.create<power_escudo>(kBordeDerecho, y, -1);
          break;
        case 2:
          g.create<power_bomba>(kBordeDerecho, y, -1);
          break;
        case 3:
          g.create<power_meencanta>(kBordeDerecho, y, -1);
          break;
        default:
          g.create<power_escolta_miniatura>(kBordeDerecho, y, -1);
          break;
      }
      alarm[kRecogible] = r.choose({600, 300});
      break;
    }
    case kGrande:
      g.create<enemigoGrande>(kBordeDerecho, altura(r), -1);
      alarm[kGrande] = esperaLarga(r);
      break;
    // Not set again, unlike the spawn alarms.
    case kFin:
      // With the offer up, the offer decides how the run ends.
      if (!g.exists<boton_vida_extra>()) guardar_resultado_juego(g);
      break;
    case kJefe:
      // A new boss every 3000 frames, whether or not the last one still lives.
      g.create<enemigoGrande2>(kBordeDerecho, double(r.range(300, 780)), -1);
      alarm[kJefe] = 3000;
      break;
  }
}

void control_juego::onDraw() {
  tk::Game& g = game();
  tk::Canvas& c = g.canvas();
  c.setColor(tk::kBlack);
  // The font and alignment stay set after this, because the punto pop-ups draw with them.
  c.setFont(g.assets().font("ftn_puntaje"));
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.drawText(960, 80,
             tk::fill(_("Puntaje: {puntos}"), {{"puntos", std::to_string(globals(g).punaje)}}));
}

}  // namespace tronkel
