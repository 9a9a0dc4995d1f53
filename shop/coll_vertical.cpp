// SPDX-License-Identifier: MIT
#include "shop/coll_vertical.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"
#include "platform/game.h"

namespace tronkel {

namespace {
double maxTop(const tk::Game& g) { return g.room().height - tk::kDisplayHeight; }
// The glide shrinks for ever without reaching 0; below a unit a frame the page reads as still.
constexpr double kGlideStill = 1;
}  // namespace

void smoothview_init(tk::Game& g, SmoothView& v, double speed_modifier, double smooth) {
  v.drag_speed = 0;
  v.speed_modifier = speed_modifier;
  v.smooth = smooth;
  v.drag = g.input().y();
}

void smoothview_step(tk::Game& g, SmoothView& v) {
  tk::Input& in = g.input();
  const double pointer = in.y(), limit = maxTop(g);
  double top = g.viewY();
  if (in.pressed()) {
    // A touch that stops a glide only stops it: the tile under the finger is not bought.
    if (std::abs(v.drag_speed) >= kGlideStill) in.noTap();
    v.drag_speed = 0;
    v.drag = pointer;
  }
  if (in.down()) {
    v.drag_speed = (v.drag - pointer) * v.speed_modifier;
    top += v.drag_speed;
  }
  if (v.drag_speed != 0) {
    top += v.drag_speed;
    if (top <= 0 || top >= limit) v.drag_speed = 0;
    v.drag_speed *= 1 - v.smooth;
  }
  // Resting at an end, the anchor follows the finger, so that a drag back scrolls at once.
  if (top <= 0 || top >= limit) v.drag = pointer;
  g.setView(g.viewX(), std::clamp(top, 0.0, std::max(0.0, limit)));
}

void coll_vertical::onCreate() { smoothview_init(game(), vista_, kSpeedModifier, kSmooth); }

void coll_vertical::onStep() { smoothview_step(game(), vista_); }

// A thin bar along the right edge shows where on the page the view stands.
void coll_vertical::onDraw() {
  tk::Game& g = game();
  const double page = g.room().height;
  if (page <= tk::kDisplayHeight) return;
  tk::Canvas& c = g.canvas();
  const double top = g.viewY(), track = tk::kDisplayHeight - 160;
  const double x1 = tk::kDisplayWidth - 22, x2 = tk::kDisplayWidth - 10;
  const double y0 = top + 80, len = track * tk::kDisplayHeight / page;
  const double pos = y0 + (track - len) * top / (page - tk::kDisplayHeight);
  c.setColor(tk::kBlack);
  c.setAlpha(0.25);
  c.drawRect(x1, y0, x2, y0 + track);
  c.setColor(tk::kWhite);
  c.setAlpha(0.8);
  c.drawRect(x1, pos, x2, pos + len);
  c.setAlpha(1);
}

}  // namespace tronkel
