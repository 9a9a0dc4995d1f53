#include "aftergame/recompensa_botones.h"

#include "aftergame/publicidad.h"
#include "core/globals.h"
#include "platform/ads.h"
#include "platform/canvas.h"
#include "platform/game.h"

namespace tronkel {

namespace {

// A button's words, white on its picture.
void rotulo(tk::Game& g, double x, double y, const char* font, const char* text) {
  tk::Canvas& c = g.canvas();
  c.setColor(tk::kWhite);
  c.setFont(g.assets().font(font));
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.drawTextOutlined(x, y, text, tk::kBlack, 3);
}

}  // namespace

void boton_recompensas_caja_azar::onCreate() {
  Button::onCreate();
  sprite = game().assets().sprite("spr_caja_azar");
}

void boton_recompensas_caja_azar::act() {
  tk::Game& g = game();
  if (g.backends().ads && g.ads().rewardedReady()) g.ads().showRewarded();
}

void boton_recompensas_caja_azar::onAsync(const tk::AsyncEvent& event) {
  tk::Game& g = game();
  if (!escribirEventoVideo(g, event)) return;
  if (event.type == "watched") {
    // Only a reward of exactly 1 is the granted one.
    if (event.amount == 1) {
      globals(g).CajasAbiertas = 0;
      cargarVideoGeneral(g);
      // Gone before the closed of the same video, which therefore never reaches this box.
      destroy();
    }
  } else if (event.type == "closed") {
    cargarVideoGeneral(g);
    g.goTo("rm_replay");
  }
}

void boton_recompensas_caja_azar::onDraw() {
  drawSelf();
  rotulo(game(), x + 85 * xscale, y, "ftn_online_score", "¡2 cajas\nmás!");
}

void continuar_a_mejoras::onCreate() {
  Button::onCreate();
  sprite = game().assets().sprite("spr_continuar_a_mejoras");
}

void continuar_a_mejoras::act() { game().goTo("rm_replay"); }

void continuar_a_mejoras::onDraw() {
  drawSelf();
  rotulo(game(), x - 35 * xscale, y - 4 * yscale, "ftn_online_score1", "Continuar");
}

}  // namespace tronkel
