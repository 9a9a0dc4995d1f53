// SPDX-License-Identifier: MIT
#include "leaderboard/send_in.h"

#include "platform/canvas.h"

namespace tronkel {

void send_in::onCreate() { game().random().reseed(); }

void send_in::onGlobalRelease() {
  const tk::Input& in = game().input();
  double px = in.x(), py = in.y();
  if (px >= kIzquierda && px <= kDerecha && py >= kArriba && py <= kAbajo) alarm[1] = 60;
}

void send_in::onAlarm(int index) {
  if (index == 1) game().restartRoom();
}

void send_in::onDraw() {
  tk::Canvas& c = game().canvas();
  c.setColor(tk::Color{0, 0, 255});
  c.drawRect(kIzquierda, kArriba, kDerecha, kAbajo);
  c.setColor(tk::kWhite);
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.drawText(460, 15, "Send score");
}

}  // namespace tronkel
