// SPDX-License-Identifier: MIT
#include "platform/entity.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"
#include "platform/game.h"

namespace tk {

// Holds the behaviour entities share: matching kinds for contacts, ending, drawing and moving. A
// kind matches when it or one of its ancestors is in the listener's list. Movement writes x and y
// directly, either as a step toward a point or along a path, where pathStart sets the offset and
// advancePath then adds to a position between 0 and 1.
bool KindInfo::hears(const KindInfo& other) const {
  if (!listens) return false;
  for (const KindInfo* const* k = listens(); *k; ++k)
    for (const KindInfo* o = &other; o; o = o->parent)
      if (o == *k) return true;
  return false;
}

void Entity::destroy() {
  // The flag drops before onDestroy runs, so a destroy() from inside that handler returns here and
  // the handler runs once.
  if (!alive_) return;
  alive_ = false;
  onDestroy();
}

void Entity::drawSelf() {
  if (sprite == kNoSprite) return;
  game().canvas().drawSprite(sprite, int(frame), x, y, xscale, yscale, angle, blend, alpha);
}

void Entity::localBoxOf(SpriteId shape) const {
  boxLocal_ = game_->assets().localBox(shape);
  boxShape_ = shape;
}

bool Entity::arriveWithin(double tx, double ty, double step) {
  if (pointDistance(x, y, tx, ty) > step) return false;
  x = tx;
  y = ty;
  return true;
}

void Entity::stepToward(double tx, double ty, double step) {
  if (arriveWithin(tx, ty, step)) return;
  double dir = pointDirection(x, y, tx, ty);
  x += lengthdirX(step, dir);
  y += lengthdirY(step, dir);
}

void Entity::stepTowardAvoiding(double tx, double ty, double step) {
  if (arriveWithin(tx, ty, step)) return;
  double goal = pointDirection(x, y, tx, ty);
  // box() reads x and y, so the entity is moved to the trial place for the measurement and put
  // back before the scan.
  auto blocked = [&](double nx, double ny) {
    double ox = x, oy = y;
    x = nx;
    y = ny;
    Box b = box();
    x = ox;
    y = oy;
    for (const auto& e : game_->entities())
      if (e.get() != this && e->alive() && e->active() && e->solid && e->hasShape() &&
          e->box().overlaps(b))
        return true;
    return false;
  };
  // Straight on when free, else the nearest free heading within a quarter turn either side.
  for (int turn = 0; turn <= 90; turn += 15) {
    for (int sign : {1, -1}) {
      // With goal 90 the headings tried are 90, 105, 75, 120, 60 and so on to 180 and 0; if all
      // are blocked the entity stays put.
      double dir = goal + sign * turn;
      double nx = x + lengthdirX(step, dir), ny = y + lengthdirY(step, dir);
      if (!blocked(nx, ny)) {
        x = nx;
        y = ny;
        return;
      }
      if (turn == 0) break;
    }
  }
}

double Entity::distanceToBox(const Entity& other) const {
  Box a = box(), b = other.box();
  // A negative gap means the spans overlap on that axis and counts as 0; gaps of 3 and 4 give 5.
  double dx = std::max({0.0, a.left - b.right, b.left - a.right});
  double dy = std::max({0.0, a.top - b.bottom, b.top - a.bottom});
  return std::hypot(dx, dy);
}

void Entity::pathStart(const Path* path, double pathSpeed, PathEnd end, bool absolute) {
  path_ = path;
  pathPos_ = 0;
  pathSpeed_ = pathSpeed;
  pathEndAction_ = end;
  PathPoint p0 = path->at(0);
  if (absolute) {
    pathOx_ = pathOy_ = 0;
    x = p0.x;
    y = p0.y;
  } else {
    // An entity at x 100 on a path starting at x 20 gets offset 80, so it does not jump.
    pathOx_ = x - p0.x;
    pathOy_ = y - p0.y;
  }
}

void Entity::advancePath() {
  if (!path_ || path_->length() <= 0) return;
  // Speed is in units, position a fraction: speed 5 on length 200 adds 0.025.
  pathPos_ += pathSpeed_ / path_->length();
  bool ended = false;
  if (pathPos_ >= 1 || pathPos_ <= 0) {
    switch (pathEndAction_) {
      case PathEnd::Stop:
        pathPos_ = std::clamp(pathPos_, 0.0, 1.0);
        ended = true;
        break;
      case PathEnd::Restart:
        // The overshoot is kept: 1.02 goes on at 0.02, and -0.02 at 0.98.
        pathPos_ = pathPos_ >= 1 ? pathPos_ - 1 : pathPos_ + 1;
        break;
      case PathEnd::Continue: {
        PathPoint a = path_->at(0), b = path_->at(1);
        double s = pathPos_ >= 1 ? 1 : -1;
        // Shifting by the span from start to end makes the next lap begin where this one ended.
        pathOx_ += s * (b.x - a.x);
        pathOy_ += s * (b.y - a.y);
        pathPos_ -= s;
        break;
      }
      case PathEnd::Reverse:
        if (pathPos_ >= 1 && pathSpeed_ > 0) {
          // The overshoot folds back: 1.02 becomes 0.98, now moving the other way.
          pathPos_ = 2 - pathPos_;
          pathSpeed_ = -pathSpeed_;
        } else if (pathPos_ <= 0 && pathSpeed_ < 0) {
          pathPos_ = -pathPos_;
          pathSpeed_ = -pathSpeed_;
        }
        break;
    }
  }
  PathPoint p = path_->at(pathPos_);
  x = p.x + pathOx_;
  y = p.y + pathOy_;
  // Dropped only after x and y are set, so the entity still lands on the clamped end.
  if (ended) path_ = nullptr;
}

}  // namespace tk
