// SPDX-License-Identifier: MIT
#include "menus/info.h"

#include "core/creditos.h"
#include "core/panel.h"
#include "platform/canvas.h"
#include "platform/game.h"
#include "platform/i18n.h"
#include "platform/phone.h"

namespace tronkel {

// Draws the information screen and handles its links and its back button. EnlaceRed does the
// shared work of a link, and its subclasses supply the icon frame, caption and address; the
// addresses come from the game's settings at the moment of the tap. The credits and the heading
// only draw.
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

void creditos_info::onDraw() {
  tk::Game& g = game();
  tk::Canvas& c = g.canvas();
  // Joined into one text so that the three lines are measured and drawn as a block.
  const std::string texto =
      lineaVersion(g.system().build) + "\n" + tk::tr(kLicencia) + "\n" + tk::tr(hechoCon());
  // Set before measuring, and the same font that drawCaption is given below; with another one the
  // plate would not fit the text.
  c.setFont(g.assets().font("ftn_tam_muy_peque"));
  // A dark plate a little larger than the three lines, so they read over the meadow.
  const double w = c.textWidth(texto) + 100, h = c.textHeight(texto) + 36;
  const tk::SpriteId placa = g.assets().sprite("spr_placa_leyenda");
  const tk::SpriteDef& d = g.assets().spriteDef(placa);
  // The scale is the wanted size over the picture's own: text 500 wide needs 600, which on a
  // picture of 300 is a scale of 2. Placing it at y + h / 2 makes the block grow downwards from y
  // as the text gets taller.
  c.drawSprite(placa, 0, x, y + h / 2, w / d.w, h / d.h);
  drawCaption(g, x, y + h / 2, "ftn_tam_muy_peque", texto);
}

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
