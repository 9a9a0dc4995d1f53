// SPDX-License-Identifier: MIT
#include "zorvomode/replay_zorvo.h"
#include "platform/i18n.h"

#include "core/globals.h"
#include "platform/ads.h"
#include "platform/canvas.h"

namespace tronkel {

// Builds the after-game screen from a background, the loss title, a replay button and a best-score
// label that reads the global guardar_resultado_zorvo has already raised.
void fondo_replay_zorvo::onCreate() { sprite = game().assets().sprite("spr_fondo_replay_zorvo"); }

void control_replay_zorvo::onCreate() {
  tk::Game& g = game();
  // The backend is tested first, so without one g.ads() is never called.
  if (g.backends().ads && g.ads().interstitialReady()) g.ads().showInterstitial();
}

void control_replay_zorvo::onDraw() {
  tk::Game& g = game();
  tk::Canvas& c = g.canvas();
  c.setColor(tk::kWhite);
  c.setFont(g.assets().font("ftn_puntaje"));
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.drawTextOutlined(x, y, _("¡PERDISTE!"), tk::kBlack, 4);
}

void volver_jugar_zorvo::act() { volverAJugar("rm_juegoZorvo"); }

int64_t mejor_puntaje_zorvo::valor() const { return globals(game()).puntajezorvo; }

}  // namespace tronkel
