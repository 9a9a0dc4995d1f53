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
  size_t count() const { return size_.size() - dead_; }
  void clear();

  // The living particles in order of birth, for tests and measurements.
  struct Particle {
    double x, y, size, angle;
    int life, age;
  };
  std::vector<Particle> living() const;

 private:
  // A field each, particle after particle in order of birth: the frame's walk over hundreds of
  // them then runs on whole vectors. A particle that dies stays in place, skipped, until the
  // dead are as many as the living; then they go in one walk, keeping the order. A particle
  // names its type by its place in types_ (an explosion uses only three).
  void dropDead();
  int depth_;
  std::vector<std::shared_ptr<const ParticleType>> types_;
  std::vector<double> x_, y_, size_, angle_, sizeIncr_;
  std::vector<int32_t> life_, age_;  // dead when age reaches life
  std::vector<uint32_t> type_;
  size_t dead_ = 0;
  std::vector<double> incr_;  // each type's growth at the last update
};

}  // namespace tk
