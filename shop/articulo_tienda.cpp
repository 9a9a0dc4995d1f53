// SPDX-License-Identifier: MIT
#include "shop/articulo_tienda.h"

#include "core/globals.h"
#include "core/numbers.h"
#include "core/save_store.h"
#include "core/sound.h"
#include "platform/canvas.h"
#include "platform/game.h"
#include "shop/mensaje_compra.h"

namespace tronkel {

// Handles taps on a shop tile and draws it. A tap on a free article selects it directly; on a
// priced one it goes to comprar, which reads the balance and the ownership flag from the save,
// then buys, selects or puts up the message. Both paths open the save before seleccionar, which
// writes to it, and close it afterwards.
std::string textoPrecio(int64_t precio) {
  std::string digits = std::to_string(precio < 0 ? -precio : precio), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: 12000 gets one at i = 2, with
    // 3 left, giving $12,000.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return (precio < 0 ? "-$" : "$") + out;
}

void ArticuloTienda::sonar(const char* sonido) { playIfSoundOn(game(), sonido); }

void ArticuloTienda::onTap() {
  tk::Game& g = game();
  if (!gratis()) return comprar();
  // The free article answers even while the not-enough-coins message shows.
  openSaveFile(g);
  seleccionar();
  quelm_ini_close(g);
  sonar("snd_aceptar");
}

// The saved balance is the authority, not the global one; a balance equal to the price buys.
void ArticuloTienda::comprar() {
  tk::Game& g = game();
  Globals& G = globals(g);
  if (g.exists<mensaje_compra>()) return;
  openSaveFile(g);
  const int64_t saldo = quelm_ini_read_whole(g, kSection, "puntajetotal", 0);
  // Ownership is tested before the balance, so an article already bought can be selected with no
  // coins left.
  if (quelm_ini_read_real(g, kSection, clave(), 0.0) == 0) {
    if (saldo >= precio()) {
      quelm_ini_write_real(g, kSection, "puntajetotal", double(saldo - precio()));
      quelm_ini_write_real(g, kSection, clave(), 1.0);
      seleccionar();
      sonar("snd_comprar");
      poseido() = 1;
      G.dinerototal = saldo - precio();
      alComprar();
    } else {
      crearMensajeCompra(g);
    }
  } else {
    seleccionar();
    sonar("snd_aceptar");
  }
  quelm_ini_close(g);
}

void ArticuloTienda::onDraw() {
  tk::Game& g = game();
  tk::Canvas& c = g.canvas();
  const tk::Assets& a = g.assets();
  const bool enVenta = !gratis();
  if (enVenta) {
    const double ty = y - altoEtiqueta();
    c.drawSprite(a.sprite("spr_costo_personaje"), 0, x, ty);
    c.setColor(tk::kWhite);
    c.setFont(a.font("ftn_tam_muy_peque"));
    c.setHAlign(tk::HAlign::Center);
    c.setVAlign(tk::VAlign::Middle);
    c.drawText(x, ty, textoPrecio(precio()));
  }
  drawSelf();
  dibujarEncima();
  if (elegido()) c.drawSprite(a.sprite(marcador()), 0, x, y);
  // The overlay follows the global flag, not the save, so it stays until comprar sets poseido() to
  // 1.
  if (enVenta && poseido() == 0) {
    const double s = escalaCompra();
    c.drawSprite(a.sprite("spr_item_comprar"), 0, x, y, s, s, 0, tk::kWhite, 0.5);
  }
  dibujarDebajo();
}

}  // namespace tronkel
