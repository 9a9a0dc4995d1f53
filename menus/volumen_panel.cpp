// SPDX-License-Identifier: MIT
#include "menus/volumen_panel.h"

#include <string>

#include "menus/configuracion.h"
#include "platform/canvas.h"

namespace tronkel {

namespace {
// Rows below the panel's centre: the words, and the bar with its buttons.
constexpr double kFilaMusica = 205, kFilaEfectos = 355, kBajoPalabras = 65;
constexpr double kMedioBarra = 240, kAltoBarra = 14;  // half the bar's width and height
constexpr double kBotones = 300;                      // from the centre, either way

// Draws one row in layers: the words centred on `y`, then the track, the fill and the outline, all
// three centred `kBajoPalabras` lower.
void barra(tk::Game& g, double cx, double y, const char* nombre, int valor) {
  tk::Canvas& c = g.canvas();
  c.setColor(tk::kBlack);
  c.setFont(g.assets().font("ftn_tam_minimo"));
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.drawText(cx, y,
             tk::fill(_("{nombre}: {valor} %"),
                      {{"nombre", tk::tr(nombre)}, {"valor", std::to_string(valor)}}));
  const double by = y + kBajoPalabras;
  c.setColor({70, 80, 100});
  c.drawRect(cx - kMedioBarra, by - kAltoBarra, cx + kMedioBarra, by + kAltoBarra);
  c.setColor({60, 190, 90});
  // The fill grows from the left end: at 25 it is 480 * 25 / 100 = 120 wide. A `valor` outside 0
  // to 100 would leave the track.
  c.drawRect(cx - kMedioBarra, by - kAltoBarra, cx - kMedioBarra + 2 * kMedioBarra * valor / 100,
             by + kAltoBarra);
  c.setColor(tk::kBlack);
  c.drawRect(cx - kMedioBarra, by - kAltoBarra, cx + kMedioBarra, by + kAltoBarra, true);
}
}  // namespace

void crearBotonesVolumen(tk::Game& g, double cx, double cy) {
  // Adding `kBajoPalabras` puts the buttons level with the bars, not the words: at cy + 270 for
  // the music and cy + 420 for the effects.
  g.create<menos_musica>(cx - kBotones, cy + kFilaMusica + kBajoPalabras, -3);
  g.create<mas_musica>(cx + kBotones, cy + kFilaMusica + kBajoPalabras, -3);
  g.create<menos_efectos>(cx - kBotones, cy + kFilaEfectos + kBajoPalabras, -3);
  g.create<mas_efectos>(cx + kBotones, cy + kFilaEfectos + kBajoPalabras, -3);
}

// The four button kinds derive from this base, so naming it removes them together.
void quitarBotonesVolumen(tk::Game& g) { g.destroyAll<BotonVolumen>(); }

void dibujarVolumen(tk::Game& g, double cx, double cy, const Volumen& v) {
  barra(g, cx, cy + kFilaMusica, kVolumenMusica, v.musica);
  barra(g, cx, cy + kFilaEfectos, kVolumenEfectos, v.efectos);
}

void BotonVolumen::act() {
  tk::Game& g = game();
  Volumen v = cambiarVolumen(g, musica(), pasos());
  // The panel draws from its own copy of the volumes, so without this the bars would keep showing
  // the old values.
  if (fondo_control_veloc* panel = g.first<fondo_control_veloc>()) panel->volumen = v;
}

}  // namespace tronkel
