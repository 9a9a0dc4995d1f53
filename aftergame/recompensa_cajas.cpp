// SPDX-License-Identifier: MIT
#include "aftergame/recompensa_cajas.h"

#include <algorithm>
#include <string>

#include "aftergame/recompensa_control.h"
#include "core/globals.h"
#include "core/save_store.h"
#include "core/sound.h"
#include "menus/etiquetas.h"
#include "platform/canvas.h"
#include "platform/game.h"
#include "platform/i18n.h"

namespace tronkel {

void CajaRecompensa::onCreate() {
  sprite = game().assets().sprite("spr_caja_recompensa");
  frame = 0;
}

// A closed box grows under the finger even when no more boxes may be opened: it still invites.
void CajaRecompensa::onPress() {
  if (!abierta()) setScale(kCrecida);
}

void CajaRecompensa::onRelease() {
  if (!abierta()) setScale(1);
}

// A finger that slid off a closed box and came up elsewhere lets it go back too.
void CajaRecompensa::onGlobalRelease() {
  if (!abierta()) setScale(1);
}

int CajaRecompensa::entrada() const {
  const control_recompensas* c = game().first<control_recompensas>();
  return c ? c->recompensas[numero()] : 0;
}

void CajaRecompensa::onTap() {
  tk::Game& g = game();
  Globals& G = globals(g);
  if (G.CajasAbiertas != 0 && G.CajasAbiertas != 1) return;
  if (abierta()) return;
  frame = 1;
  const int r = entrada();
  openSaveFile(g);
  quelm_ini_write_real(g, kSection, "puntajetotal", double(G.dinerototal + r));
  quelm_ini_close(g);
  G.dinerototal += r;
  G.CajasAbiertas += 1;
  playIfSoundOn(g, "snd_recompensa");
  for (int i = 0; i < kMonedas; ++i) {
    double mx = double(g.random().range(int64_t(x) - kDispersion, int64_t(x) + kDispersion));
    double my = double(g.random().range(int64_t(y) - kDispersion, int64_t(y) + kDispersion));
    g.create<moneda_recomensa>(mx, my, -1);
  }
}

void CajaRecompensa::onDraw() {
  drawSelf();
  if (!abierta()) return;
  tk::Canvas& c = game().canvas();
  c.setColor(tk::Color{255, 255, 0});
  c.setFont(game().assets().font("ftn_tam_normal"));
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  // The entry as it stands now, which a box opened during the deal may no longer pay.
  c.drawTextOutlined(x, y + altoTexto(), std::to_string(entrada()), tk::kBlack, 3);
}

void moneda_recomensa::onCreate() { sprite = game().assets().sprite("spr_moneda_recompensa"); }

void moneda_recomensa::onStep() {
  const dinero_total* meta = game().first<dinero_total>();
  if (!meta) return;
  stepTowardAvoiding(meta->x, meta->y, kPaso);
  if (x == meta->x && y == meta->y) destroy();
}

namespace {
// "#" stands for the line break in the label's text.
constexpr const char* kMejorRecompensa = N_("Mejor recompensa:#$1000");
}  // namespace

void mejor_recompensa::onCreate() { sprite = game().assets().sprite("spr_mejor_recompensa"); }

void mejor_recompensa::onDraw() {
  drawSelf();
  std::string text = tk::tr(kMejorRecompensa);
  std::replace(text.begin(), text.end(), '#', '\n');
  tk::Canvas& c = game().canvas();
  c.setColor(tk::kWhite);
  c.setFont(game().assets().font("ftn_tam_muy_peque"));
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.drawTextOutlined(x - 50, y + 10, text, tk::kBlack, 3);
}

}  // namespace tronkel
