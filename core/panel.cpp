#include "core/panel.h"

#include "platform/canvas.h"

namespace tronkel {

void drawDimming(tk::Game& g) {
  tk::Canvas& c = g.canvas();
  c.setColor(tk::kBlack);
  c.setAlpha(0.5);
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

}  // namespace tronkel
