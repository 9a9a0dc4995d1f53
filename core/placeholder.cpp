#include "core/placeholder.h"

#include "core/sound.h"
#include "platform/canvas.h"

namespace tronkel {

void pantalla_provisional::onCreate() {
  // The whole screen is its box, so a tap anywhere counts and a drag does not.
  mask = game().assets().findSprite("spr_fondo_placeholder");
}

void pantalla_provisional::onTap() {
  // The menu's own stand-in is left by its buttons, not by any tap.
  if (game().roomName() != "rm_menu") game().goTo("rm_menu");
}

void pantalla_provisional::onDraw() {
  tk::Game& g = game();
  tk::Canvas& c = g.canvas();
  const tk::Assets& a = g.assets();
  if (tk::SpriteId s = a.findSprite("spr_fondo_placeholder"); s != tk::kNoSprite)
    c.drawSprite(s, 0, 0, 0);
  c.setColor(tk::kWhite);
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.setFont(a.font("ftn_puntaje"));
  bool menu = g.roomName() == "rm_menu";
  c.drawText(960, 100, menu ? "TRONKEL - THE GAME" : g.roomName());
  if (!menu) {
    c.setFont(a.font("ftn_tam_minimo"));
    c.drawText(960, 540, "Toca para volver al menú");
  }
}

void enlace_provisional::onCreate() {
  Button::onCreate();
  sprite = game().assets().findSprite("spr_boton");
}

void enlace_provisional::onDraw() {
  drawSelf();
  tk::Canvas& c = game().canvas();
  c.setColor(tk::kBlack);
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.setFont(game().assets().font("ftn_tam_minimo"));
  c.drawText(x, y, room_);
}

void enlace_provisional::act() { game().goTo(room_); }

void placeProvisional(tk::Game& g) { g.create<pantalla_provisional>(0, 0, 10); }

void placeProvisionalMenu(tk::Game& g, const std::vector<std::string>& rooms) {
  placeProvisional(g);
  // Two columns of buttons under the title.
  for (size_t i = 0; i < rooms.size(); ++i) {
    double col = i % 2 == 0 ? 660 : 1260;
    double row = 260 + double(i / 2) * 130;
    g.create<enlace_provisional>(col, row, 0, rooms[i]);
  }
}

}  // namespace tronkel
