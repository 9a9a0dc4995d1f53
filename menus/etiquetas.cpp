// SPDX-License-Identifier: MIT
#include "menus/etiquetas.h"

#include <string>

#include "core/globals.h"
#include "core/panel.h"
#include "platform/canvas.h"
#include "platform/game.h"
#include "platform/i18n.h"

namespace tronkel {

void EtiquetaMenu::onCreate() {
  sprite = game().assets().sprite("spr_etiqueta");
  frame = placa();
}

void EtiquetaMenu::onDraw() {
  drawSelf();
  tk::Canvas& c = game().canvas();
  const tk::Assets& a = game().assets();
  c.setColor(tk::kBlack);
  c.setVAlign(tk::VAlign::Middle);
  c.setFont(a.font("ftn_tam_minimo"));
  c.setHAlign(tk::HAlign::Center);
  c.drawText(x + 45, y - 35, tk::tr(titulo()));
  c.setFont(a.font("ftn_online_score"));
  c.setHAlign(tk::HAlign::Right);
  c.drawText(x + 160, y + 10, std::to_string(valor()));
  if (const char* m = modo()) {
    // Like a medal's ribbon across the foot of the icon, so the hidden mode's pair of labels
    // does not read as a second copy of the main one.
    c.drawSprite(a.sprite("spr_cinta_modo"), 0, x - 180, y + 38);
    drawCaption(game(), x - 180, y + 36, "ftn_tam_muy_peque", tk::tr(m));
  }
}

int64_t mejor_puntaje::valor() const { return globals(game()).puntajeMaximo; }
void dinero_total::onCreate() {
  EtiquetaMenu::onCreate();
  yEnPantalla_ = y - game().viewY();
}
void dinero_total::onStep() { y = game().viewY() + yEnPantalla_; }
int64_t dinero_total::valor() const { return globals(game()).dinerototal; }
int64_t mejor_puntaje_temporada::valor() const { return globals(game()).puntajeMaxTemporada; }
int64_t mejor_puntaje_oculto::valor() const { return globals(game()).puntajeoculto; }
int64_t mejor_puntaje_temporada_oculto::valor() const {
  return globals(game()).puntajeMaxTemporadaOculto;
}

}  // namespace tronkel
