// SPDX-License-Identifier: MIT
#include "menus/compartir.h"

#include "core/panel.h"
#include "menus/menu_botones.h"
#include "platform/canvas.h"
#include "platform/i18n.h"
#include "platform/phone.h"

namespace tronkel {

namespace {
// Shows the share panel over the menu and hands a text to the chosen app. Opening it creates a
// background, which dims the screen and watches for touches outside its picture, and the app
// buttons in front of the menu. Each button asks the phone whether its app can take plain text and
// keeps the answer in its opacity. Closing removes the buttons and the background together.
constexpr double kCx = tk::kDisplayWidth / 2.0, kCy = tk::kDisplayHeight / 2.0;
constexpr int kCerrarTras = 3;  // frames after a touch outside ends
constexpr const char* kTipo = "text/plain";

// The panel's rectangle, centred on the screen whatever its own position.
tk::Box rectanguloPanel(tk::Game& g) {
  const tk::SpriteDef& d = g.assets().spriteDef(g.assets().sprite("spr_fondo_share"));
  return {kCx - d.w / 2.0, kCy - d.h / 2.0, kCx + d.w / 2.0, kCy + d.h / 2.0};
}
}  // namespace

void abrirPanelCompartir(tk::Game& g) {
  // The buttons stand 200 apart from 360 to 1560, so the fourth, at 960, is the middle of the row.
  g.create<fondo_share>(kCx, kCy, -2);
  g.create<compartir_discord>(360, 540, -3);
  g.create<compartir_whatsapp>(560, 540, -3);
  g.create<compartir_telegram>(760, 540, -3);
  g.create<compartir_facebook>(960, 540, -3);
  g.create<compartir_messenger>(1160, 540, -3);
  g.create<compartir_twitter>(1360, 540, -3);
  g.create<compartir_instagram>(1560, 540, -3);
}

void cerrarPanelCompartir(tk::Game& g) {
  // The shared base type covers the button of every app, so a new one derived from it needs no
  // line here.
  g.destroyAll<CompartirApp>();
  g.destroyAll<fondo_share>();
}

// --- boton_compartir ------------------------------------------------------------------------

void boton_compartir::onCreate() {
  Button::onCreate();
  sprite = game().assets().sprite("spr_compartir");
}

bool boton_compartir::blocked() const { return panelDelMenuAbierto(game()); }

void boton_compartir::act() { abrirPanelCompartir(game()); }

// --- fondo_share ----------------------------------------------------------------------------

void fondo_share::onCreate() { sprite = game().assets().sprite("spr_fondo_share"); }

void fondo_share::onStep() {
  tk::Input& in = game().input();
  // Each step with the finger outside sets the alarm back to 3, so the panel outlasts the touch
  // and closes 3 frames after the last such step. Sliding back inside does not cancel the
  // countdown.
  if (in.down() && !rectanguloPanel(game()).contains(in.x(), in.y())) alarm[0] = kCerrarTras;
}

void fondo_share::onAlarm(int index) {
  if (index == 0) cerrarPanelCompartir(game());
}

void fondo_share::onDraw() {
  drawDimming(game());
  drawSelf();
  tk::Canvas& c = game().canvas();
  c.setColor(tk::kBlack);
  c.setFont(game().assets().font("ftn_online_score"));
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.drawText(x, y - 150, _("Recomienda Tronkel a tus amigos"));
}

// --- the share buttons ----------------------------------------------------------------------

void CompartirApp::onCreate() {
  sprite = game().assets().sprite("spr_compartir_app");
  frame = icono();
  preguntar();
}

bool CompartirApp::preguntar() {
  bool si = game().phone().canShare(paquete(), kTipo);
  alpha = si ? 1.0 : 0.5;
  // A missing app is asked about again every second, so that installing it lights it up.
  alarm[0] = si ? -1 : tk::kFrameRate;
  return si;
}

void CompartirApp::onAlarm(int index) {
  if (index == 0) preguntar();
}

void CompartirApp::onTap() {
  // The app is asked about again at the tap because a lit button has stopped polling: if the app
  // has since been removed, this call dims the button and restarts the checks.
  if (preguntar())
    game().phone().share(paquete(), texto(), tituloSelector());
  else
    game().log().line("La aplicación no esta instalada.");
}

std::string CompartirApp::texto() const {
  // The address is filled in after translation, so every translation must keep the {direccion}
  // placeholder.
  return tk::fill(_("Descarga el juego de Tronkel {direccion}"),
                  {{"direccion", game().settings().store_url}});
}

std::string compartir_facebook::texto() const { return game().settings().store_url; }

void CompartirApp::onDraw() {
  drawSelf();
  tk::Canvas& c = game().canvas();
  c.setColor(tk::kBlack);
  // The caption fades with its icon; the canvas keeps its opacity between calls, so it is put back
  // to 1 below for whatever is drawn next.
  c.setAlpha(alpha);
  c.setFont(game().assets().font("ftn_tam_muy_peque"));
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Top);
  c.drawText(x, y + 95, nombreApp());
  c.setAlpha(1);
}

}  // namespace tronkel
