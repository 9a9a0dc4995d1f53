// SPDX-License-Identifier: MIT
#include "platform/input.h"

#include <cmath>

namespace tk {

void Input::fingerDown(double x, double y) { queue_.push_back({Kind::Down, x, y}); }
void Input::fingerMove(double x, double y) { queue_.push_back({Kind::Move, x, y}); }
void Input::fingerUp() { queue_.push_back({Kind::Up}); }
void Input::keyRelease(int code) { queue_.push_back({Kind::Key, 0, 0, code}); }

void Input::beginFrame(double viewX, double viewY) {
  viewX_ = viewX;
  viewY_ = viewY;
  pressed_ = released_ = false;
  keys_.clear();
  taken_.clear();
  before_ = {down_, dispX_, dispY_, pressX, pressY, maxMove};
  bool changed = false;
  while (!queue_.empty()) {
    Event e = queue_.front();
    if ((e.kind == Kind::Down || e.kind == Kind::Up) && changed) break;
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
        if (down_) maxMove = std::max(maxMove, std::hypot(dispX_ - pressX, dispY_ - pressY));
        break;
      case Kind::Up:
        if (!down_) break;
        down_ = false;
        released_ = changed = true;
        break;
      case Kind::Key:
        keys_.push_back(e.code);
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
  pressed_ = released_ = false;
  keys_.clear();
  queue_.insert(queue_.begin(), taken_.begin(), taken_.end());
  taken_.clear();
}

void Input::carryOverKeys() {
  for (auto it = keys_.rbegin(); it != keys_.rend(); ++it)
    queue_.push_front({Kind::Key, 0, 0, *it});
  keys_.clear();
}

}  // namespace tk
