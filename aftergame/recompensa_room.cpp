// SPDX-License-Identifier: MIT
#include "aftergame/recompensa_room.h"

#include "aftergame/recompensa_cajas.h"
#include "aftergame/recompensa_control.h"
#include "core/globals.h"
#include "menus/etiquetas.h"
#include "platform/canvas.h"
#include "platform/i18n.h"

namespace tronkel {

namespace {

// Two rows of five boxes across the middle of the screen; the labels stand along the top and the
// bottom row keeps clear of the random box and the continue button, which come at y 940.
constexpr double kColumnas[5] = {360, 660, 960, 1260, 1560};
constexpr double kFilas[2] = {400, 710};

template <class... Cajas>
void placeBoxes(tk::Game& g) {
  int n = 0;
  ((g.create<Cajas>(kColumnas[n % 5], kFilas[n / 5], 0), ++n), ...);
}

void placeReward(tk::Game& g) {
  g.create<fondo_recompensa>(0, 0, 1);
  g.create<control_recompensas>(0, 0, 0);
  placeBoxes<boton_recompensa_0, boton_recompensa_1, boton_recompensa_2, boton_recompensa_3,
             boton_recompensa_4, boton_recompensa_5, boton_recompensa_6, boton_recompensa_7,
             boton_recompensa_8, boton_recompensa_9>(g);
  g.create<mejor_recompensa>(290, 110, 0);
  g.create<dinero_total>(1620, 110, 0);
}

}  // namespace

void fondo_recompensa::onCreate() { sprite = game().assets().sprite("spr_fondo_recompensa"); }

void fondo_recompensa::onDraw() {
  drawSelf();
  tk::Canvas& c = game().canvas();
  c.setColor(tk::Color{255, 236, 120});
  c.setFont(game().assets().font("ftn_puntaje"));
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  // Only while there is something to choose: two boxes open, the continue button takes over.
  if (globals(game()).CajasAbiertas < 2)
    c.drawTextOutlined(960, 110, _("¡Elige dos cajas!"), tk::Color{90, 30, 0}, 4);
}

void registerRewardRoom(tk::Game& g) { g.addRoom({"rm_recompensa", placeReward}); }

}  // namespace tronkel
