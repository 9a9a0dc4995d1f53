// SPDX-License-Identifier: MIT
#include "core/panel.h"

#include "platform/canvas.h"

namespace tronkel {

// Draws the dimming and captions that screens share, through the canvas's current colour, font and
// alignment. What a call sets there stays set, so later drawing must choose its own.
void drawDimming(tk::Game& g) {
  tk::Canvas& c = g.canvas();
  c.setColor(tk::kBlack);
  c.setAlpha(0.5);
  // Starting at the view's corner keeps the screen covered when the view has moved.
  c.drawRect(g.viewX(), g.viewY(), g.viewX() + tk::kDisplayWidth, g.viewY() + tk::kDisplayHeight);
  c.setAlpha(1);  // the colour stays black, as any drawer leaves it
}

void drawCaption(tk::Game& g, double x, double y, const char* font, const std::string& text) {
  tk::Canvas& c = g.canvas();
  c.setColor(tk::kWhite);
  c.setFont(g.assets().font(font));
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.drawTextOutlined(x, y, text, tk::kBlack, 3);
}

void drawCaptionOnPlate(tk::Game& g, double x, double y, const char* font,
                        const std::string& text) {
  constexpr double kMargenX = 16, kMargenY = 6;  // around the words
  tk::Canvas& c = g.canvas();
  c.setFont(g.assets().font(font));
  // Measuring follows setFont because the size depends on the font: words 20 high give h = 32,
  // centred at y + 16.
  const double w = c.textWidth(text) + 2 * kMargenX, h = c.textHeight(text) + 2 * kMargenY;
  const tk::SpriteId placa = g.assets().sprite("spr_placa_leyenda");
  const tk::SpriteDef& d = g.assets().spriteDef(placa);
  // Dividing by the sprite's own size turns the wanted pixels into scale factors.
  c.drawSprite(placa, 0, x, y + h / 2, w / d.w, h / d.h);
  drawCaption(g, x, y + h / 2, font, text);
}

}  // namespace tronkel
