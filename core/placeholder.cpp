#include "core/placeholder.h"

#include "core/sound.h"
#include "platform/canvas.h"

namespace tronkel {

void pantalla_provisional::onCreate() {
  // The whole screen is its box, so a tap anywhere counts and a drag does not.
  mask = game().assets().findSprite("spr_fondo_placeholder");
}

void pantalla_provisional::onTap() { game().goTo("rm_menu"); }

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
  c.drawText(960, 100, g.roomName());
  c.setFont(a.font("ftn_tam_minimo"));
  c.drawText(960, 540, "Toca para volver al menú");
}

void placeProvisional(tk::Game& g) { g.create<pantalla_provisional>(0, 0, 10); }

}  // namespace tronkel
