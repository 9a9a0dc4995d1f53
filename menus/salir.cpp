// SPDX-License-Identifier: MIT
#include "menus/salir.h"

#include "core/panel.h"
#include "menus/menu_botones.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/input.h"

namespace tronkel {

namespace {
// Asks whether to quit by putting three entities over the menu, a box and two buttons, which are
// created by one function and removed by another. Yes ends the game itself; No and the release of
// Back on the box share the closing function, so both leave the menu in the same state.
constexpr double kCx = tk::kDisplayWidth / 2.0, kCy = tk::kDisplayHeight / 2.0;
}  // namespace

void preguntarSalir(tk::Game& g) {
  if (!g.system().canQuit || panelDelMenuAbierto(g)) return;
  if (g.backends().dialogs && g.dialogs().open()) return;  // the name comes first
  // A smaller depth is nearer the front: the buttons at -5 stay above the box at -4, whose dimming
  // would otherwise darken them.
  g.create<fondo_salir>(kCx, kCy, -4);
  g.create<boton_salir_si>(kCx - 170, kCy + 100, -5);
  g.create<boton_salir_no>(kCx + 170, kCy + 100, -5);
}

void cerrarPreguntaSalir(tk::Game& g) {
  g.destroyAll<boton_salir_si>();
  g.destroyAll<boton_salir_no>();
  g.destroyAll<fondo_salir>();
}

void fondo_salir::onCreate() { sprite = game().assets().sprite("spr_fondo_salir"); }

void fondo_salir::onDraw() {
  tk::Game& g = game();
  // The dimming goes first, so that the box and its words stay bright on top of it.
  drawDimming(g);
  drawSelf();
  tk::Canvas& c = g.canvas();
  c.setColor(tk::kBlack);
  c.setFont(g.assets().font("ftn_tam_normal"));
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.drawText(x, y - 40, tk::tr(kPreguntaSalir));
}

void fondo_salir::onKeyRelease(int code) {
  if (code == tk::kKeyBack) cerrarPreguntaSalir(game());
}

void boton_salir_si::onCreate() {
  Button::onCreate();
  sprite = game().assets().sprite("spr_boton_salir");
  // Both answers use one sprite: frame 0 for Yes, frame 1 for No.
  frame = 0;
}

void boton_salir_si::onDraw() {
  drawSelf();
  drawCaption(game(), x, y - 4, "ftn_online_score", tk::tr(kSalirSi));
}

void boton_salir_si::act() { game().quit(); }

void boton_salir_no::onCreate() {
  Button::onCreate();
  sprite = game().assets().sprite("spr_boton_salir");
  frame = 1;
}

void boton_salir_no::onDraw() {
  drawSelf();
  drawCaption(game(), x, y - 4, "ftn_online_score", tk::tr(kSalirNo));
}

void boton_salir_no::act() { cerrarPreguntaSalir(game()); }

}  // namespace tronkel
