// SPDX-License-Identifier: MIT
#pragma once
// The drag scroller of a page taller than the screen: the page follows the finger with a short
// lag, glides on after the finger lifts and stops dead at either end.
#include "platform/entity.h"

namespace tronkel {

// What a scrolling entity keeps: the glide's speed in pixels a frame, the anchor in page units,
// and the two constants it was started with.
struct SmoothView {
  double drag_speed = 0;
  double drag = 0;
  double speed_modifier = 0;
  double smooth = 0;
};

// Starts scrolling the live room's view vertically from where the finger is.
void smoothview_init(tk::Game& g, SmoothView& v, double speed_modifier, double smooth);
// One frame of scrolling.
void smoothview_step(tk::Game& g, SmoothView& v);

class coll_vertical : public tk::Entity {
  TK_KIND(coll_vertical, tk::Entity)

 public:
  static constexpr double kSpeedModifier = 0.33;
  static constexpr double kSmooth = 0.08;

  void onCreate() override;
  void onStep() override;
  void onDraw() override;

  const SmoothView& vista() const { return vista_; }

 private:
  SmoothView vista_;
};

}  // namespace tronkel
