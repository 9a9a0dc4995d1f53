// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/assets.h"

namespace tk {

class Canvas;
class Random;

// Particles share one look: opacity from 0.75 at birth to 0 at death, a random orientation at
// birth and no turning, the sprite's first frame.
struct ParticleType {
  SpriteId sprite = kNoSprite;
  bool additive = false;
  int lifeMin = 1, lifeMax = 1;
  double sizeMin = 1, sizeMax = 1, sizeIncr = 0;
  double alphaStart = 0.75, alphaEnd = 0.0;
};

class ParticleSystem {
 public:
  explicit ParticleSystem(int depth) : depth_(depth) {}
  int depth() const { return depth_; }
  void emit(const std::shared_ptr<const ParticleType>& type, double x, double y, int count,
            Random& rnd);
  void update();
  void draw(Canvas& canvas) const;
  size_t count() const { return particles_.size(); }
  void clear() {
    particles_.clear();
    types_.clear();
  }

 private:
  // A particle names its type by its place in types_: an explosion emits hundreds a second of
  // only three types, and a plain record keeps the walk over them tight.
  struct Particle {
    double x, y, size, angle;
    int life, age;
    uint32_t type;
  };
  int depth_;
  std::vector<std::shared_ptr<const ParticleType>> types_;
  std::vector<Particle> particles_;
};

}  // namespace tk
