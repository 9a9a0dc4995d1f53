// SPDX-License-Identifier: MIT
#include "menus/info.h"

#include "platform/canvas.h"
#include "platform/game.h"
#include "platform/i18n.h"
#include "platform/phone.h"

namespace tronkel {

void EnlaceRed::onCreate() {
  Button::onCreate();
  sprite = game().assets().sprite("spr_redes");
  frame = icono();
}

void EnlaceRed::act() { game().phone().openUrl(direccion()); }

void EnlaceRed::onDraw() {
  drawSelf();
  tk::Canvas& c = game().canvas();
  c.setColor(tk::kWhite);
  c.setFont(game().assets().font("ftn_tam_minimo"));
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Top);
  c.drawTextOutlined(x, y + 135, tk::tr(titulo()), tk::kBlack, 3);
}

std::string instagram::direccion() const { return game().settings().instagram_url; }
std::string twitter::direccion() const { return game().settings().twitter_url; }
std::string facebook::direccion() const { return game().settings().facebook_url; }
std::string paginaweb::direccion() const { return game().settings().web_url; }
std::string youtube::direccion() const { return game().settings().youtube_url; }

void atras::onCreate() {
  Button::onCreate();
  sprite = game().assets().sprite("spr_atras");
}

void atras::act() { game().goTo("rm_menu"); }

void titulo_info::onDraw() {
  tk::Canvas& c = game().canvas();
  const tk::Assets& a = game().assets();
  c.setColor(tk::kWhite);
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.setFont(a.font("ftn_puntaje"));
  c.drawTextOutlined(x, y, _("Información"), tk::kBlack, 4);
  c.setFont(a.font("ftn_tam_minimo"));
  c.drawTextOutlined(x, y + 90, _("Sigue al creador de Tronkel en sus redes y su página web"),
                     tk::kBlack, 3);
}

}  // namespace tronkel
