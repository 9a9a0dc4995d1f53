// SPDX-License-Identifier: MIT
#include "menus/menu_botones.h"

#include "core/globals.h"
#include "menus/compartir.h"
#include "menus/configuracion.h"
#include "menus/nombre_usuario.h"
#include "menus/salir.h"
#include "platform/canvas.h"
#include "platform/i18n.h"

namespace tronkel {

void BotonMenu::onCreate() {
  sprite = game().assets().sprite(sprite_);
  Button::onCreate();
}

bool panelDelMenuAbierto(const tk::Game& g) {
  return g.exists<fondo_share>() || g.exists<fondo_control_veloc>() || g.exists<fondo_salir>();
}

bool BotonMenu::blocked() const { return panelDelMenuAbierto(game()); }

void play::act() {
  tk::Game& g = game();
  const std::string& nombre = globals(g).nombreusuario;
  if (nombre.empty())
    pedirNombre(g, kPreguntaNombre, nombre);
  else if (contarCaracteres(nombre) <= kMaxNombre)
    g.goTo("rm_juego");
  // A longer saved name was never accepted by the dialog: the tap only sounds.
}

void BotonMenu::onDraw() {
  drawSelf();
  if (!caption_) return;
  tk::Canvas& c = game().canvas();
  const tk::SpriteDef& d = game().assets().spriteDef(sprite);
  c.setColor(tk::kWhite);
  // The same bold face and outline on every play button, as large as the button holds.
  c.setFont(game().assets().font(d.w >= 300 ? "ftn_online_score" : "ftn_boton_modo"));
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  // Right of the play sign, which takes the left 106 units of the picture.
  c.drawTextOutlined(x + 43 * yscale, y - 4 * yscale, tk::tr(caption_), tk::kBlack, 2);
}

void crear_tienda::act() { game().goTo("rm_tienda_pesonajes"); }

void info::act() { game().goTo("rm_info"); }

void boton_play_oculto::act() { game().goTo("rm_JuegoOculto"); }

void play_zorvo::act() { game().goTo("rm_juegoZorvo"); }

void boton_user::onCreate() { sprite = game().assets().sprite("spr_user"); }

void boton_user::onRelease() {
  tk::Game& g = game();
  if (panelDelMenuAbierto(g)) return;
  pedirNombre(g, kPreguntaNombre, globals(g).nombreusuario);
  playIfSoundOn(g, "snd_aceptar");
}

void boton_user::onDraw() {
  drawSelf();
  // The name in use under the button, so the player sees whom the scores go to.
  tk::Canvas& c = game().canvas();
  const std::string& nombre = globals(game()).nombreusuario;
  c.setColor(tk::kWhite);
  c.setFont(game().assets().font("ftn_tam_minimo"));
  c.setHAlign(tk::HAlign::Left);
  c.setVAlign(tk::VAlign::Middle);
  c.drawTextOutlined(x + 85, y, nombre.empty() ? std::string(_("Sin nombre")) : nombre, tk::kBlack,
                     3);
}

}  // namespace tronkel
