// SPDX-License-Identifier: MIT
#include "platform/input.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tk {

// Queues finger, key and control events as they arrive and applies them at the start of a frame.
// beginFrame saves the current state, then takes events until one would change the finger or the
// action a second time; that event and those behind it wait for the next frame. Taken events are
// also kept aside, so carryOverFinger can restore the saved state and requeue them, while
// carryOverKeys requeues just the released keys.
void Input::fingerDown(double x, double y) { queue_.push_back({Kind::Down, x, y}); }
void Input::fingerMove(double x, double y) { queue_.push_back({Kind::Move, x, y}); }
void Input::fingerUp() { queue_.push_back({Kind::Up}); }
void Input::keyRelease(int code) { queue_.push_back({Kind::Key, 0, 0, code}); }
void Input::controlDown(Control c) { queue_.push_back({Kind::ControlDown, 0, 0, int(c)}); }
void Input::controlUp(Control c) { queue_.push_back({Kind::ControlUp, 0, 0, int(c)}); }
void Input::stick(double x, double y) {
  queue_.push_back({Kind::Stick, std::clamp(x, -1.0, 1.0), std::clamp(y, -1.0, 1.0)});
}
// Goes through the queue so that it keeps its place among presses sent before and after it.
void Input::releaseControls() { queue_.push_back({Kind::ReleaseControls}); }

namespace {
// One axis of the directions: a held key gives the whole tilt, the stick its own; together
// they never go past a whole tilt.
double axis(int less, int more, double stick) {
  // Counts above 1 add nothing, and opposite keys cancel. With left held and the stick at 0.5 the
  // axis gives -0.5.
  double keys = (more > 0 ? 1.0 : 0.0) - (less > 0 ? 1.0 : 0.0);
  return std::clamp(keys + stick, -1.0, 1.0);
}
}  // namespace

double Input::steerX() const {
  return axis(held_[size_t(Control::Left)], held_[size_t(Control::Right)], stickX_);
}
double Input::steerY() const {
  return axis(held_[size_t(Control::Up)], held_[size_t(Control::Down)], stickY_);
}

void Input::beginFrame(double viewX, double viewY) {
  viewX_ = viewX;
  viewY_ = viewY;
  pressed_ = released_ = actionPressed_ = false;
  keys_.clear();
  taken_.clear();
  // Must come before the loop changes anything; the values follow the field order of Before.
  before_ = {down_, dispX_, dispY_, pressX, pressY, maxMove};
  std::copy(std::begin(held_), std::end(held_), before_.held);
  before_.stickX = stickX_;
  before_.stickY = stickY_;
  bool changed = false, actionChanged = false;
  int& action = held_[size_t(Control::Action)];
  while (!queue_.empty()) {
    Event e = queue_.front();
    // Checked before the pop, so the event stays at the front. Down, Move, Up queued together give
    // Down and Move now, Up next frame.
    if ((e.kind == Kind::Down || e.kind == Kind::Up) && changed) break;
    // The action, like the finger, changes once a frame: a tap of Space is a frame held.
    bool onAction = e.code == int(Control::Action);
    // Only events that take the action's count from or to zero wait; a second key raising it from
    // 1 to 2 passes.
    if (actionChanged && ((e.kind == Kind::ControlDown && onAction && action == 0) ||
                          (e.kind == Kind::ControlUp && onAction && action == 1) ||
                          (e.kind == Kind::ReleaseControls && action > 0)))
      break;
    queue_.pop_front();
    taken_.push_back(e);
    switch (e.kind) {
      case Kind::Down:
        if (down_) {  // a second press without a lift: treat it as a move
          dispX_ = e.x;
          dispY_ = e.y;
          break;
        }
        down_ = pressed_ = changed = true;
        dispX_ = pressX = e.x;
        dispY_ = pressY = e.y;
        maxMove = 0;
        break;
      case Kind::Move:
        dispX_ = e.x;
        dispY_ = e.y;
        // Keeps the farthest distance, so a finger that strays 25 units and returns still exceeds
        // kTapMove.
        if (down_) maxMove = std::max(maxMove, std::hypot(dispX_ - pressX, dispY_ - pressY));
        break;
      case Kind::Up:
        // A lift with no press is dropped without using up the frame's one change.
        if (!down_) break;
        down_ = false;
        released_ = changed = true;
        break;
      case Kind::Key:
        keys_.push_back(e.code);
        break;
      case Kind::ControlDown:
        if (e.code < 0 || size_t(e.code) >= kControls) break;
        if (onAction && action == 0) actionPressed_ = actionChanged = true;
        ++held_[size_t(e.code)];
        break;
      case Kind::ControlUp:
        // A count never goes below zero: a key let go after ReleaseControls finds 0 and is
        // ignored.
        if (e.code < 0 || size_t(e.code) >= kControls || held_[size_t(e.code)] == 0) break;
        if (onAction && action == 1) actionChanged = true;
        --held_[size_t(e.code)];
        break;
      case Kind::Stick:
        stickX_ = e.x;
        stickY_ = e.y;
        break;
      case Kind::ReleaseControls:
        // action refers into held_, so it has to be read before the fill clears it.
        if (action > 0) actionChanged = true;
        std::fill(std::begin(held_), std::end(held_), 0);
        stickX_ = stickY_ = 0;
        break;
    }
  }
}

void Input::carryOverFinger() {
  down_ = before_.down;
  dispX_ = before_.dispX;
  dispY_ = before_.dispY;
  pressX = before_.pressX;
  pressY = before_.pressY;
  maxMove = before_.maxMove;
  std::copy(std::begin(before_.held), std::end(before_.held), held_);
  stickX_ = before_.stickX;
  stickY_ = before_.stickY;
  pressed_ = released_ = actionPressed_ = false;
  keys_.clear();
  // Taken events go ahead of those still waiting, in their old order. keys_ is emptied above
  // because its events are among them and would otherwise be queued twice by carryOverKeys.
  queue_.insert(queue_.begin(), taken_.begin(), taken_.end());
  taken_.clear();
}

void Input::carryOverKeys() {
  // Walking backwards while pushing to the front keeps the order: keys 1, 2 are queued as 1, 2.
  for (auto it = keys_.rbegin(); it != keys_.rend(); ++it)
    queue_.push_front({Kind::Key, 0, 0, *it});
  keys_.clear();
}

}  // namespace tk
