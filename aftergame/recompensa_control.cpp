// SPDX-License-Identifier: MIT
#include "aftergame/recompensa_control.h"

#include "aftergame/recompensa_botones.h"
#include "core/globals.h"
#include "platform/ads.h"
#include "platform/game.h"

namespace tronkel {

void control_recompensas::onCreate() {
  tk::Game& g = game();
  if (g.backends().ads && g.ads().interstitialReady()) g.ads().showInterstitial();
  globals(g).CajasAbiertas = 0;
  recompensas.fill(50);
  repeticiones100 = 0;
  repeticiones1000 = 0;
  alarm[kReparto] = 1;
}

void control_recompensas::onAlarm(int index) {
  if (index != kReparto) return;
  // One pick a frame. The 1000 looks at the same box after the 100s, so it can only land once
  // all three 100s are down; a pick on a box already dealt is simply lost.
  const int k = int(game().random().range(0, kCajas - 1));
  if (repeticiones100 <= 2) {
    if (recompensas[k] == 50) {
      recompensas[k] = 100;
      repeticiones100 += 1;
    }
    alarm[kReparto] = 1;
  }
  if (repeticiones1000 < 1) {
    if (recompensas[k] == 50) {
      recompensas[k] = 1000;
      repeticiones1000 += 1;
    }
    alarm[kReparto] = 1;
  }
}

void control_recompensas::onStep() {
  tk::Game& g = game();
  if (globals(g).CajasAbiertas != 2) return;
  if (g.backends().ads && g.ads().rewardedReady() && !g.exists<boton_recompensas_caja_azar>())
    g.create<boton_recompensas_caja_azar>(960, 940, 0);
  if (!g.exists<continuar_a_mejoras>()) g.create<continuar_a_mejoras>(1760, 940, 0);
}

}  // namespace tronkel
