// SPDX-License-Identifier: MIT
#include "platform/particles.h"

#include <algorithm>
#include <iterator>

#include "platform/canvas.h"
#include "platform/random.h"

namespace tk {

void ParticleSystem::emit(const std::shared_ptr<const ParticleType>& type, double x, double y,
                          int count, Random& rnd) {
  auto known = std::find(types_.begin(), types_.end(), type);
  auto index = uint32_t(known - types_.begin());
  if (known == types_.end()) types_.push_back(type);
  for (int i = 0; i < count; ++i) {
    double size = rnd.real(type->sizeMin, type->sizeMax);
    double angle = rnd.real(0, 360);
    int life = int(rnd.range(type->lifeMin, type->lifeMax));
    particles_.push_back({x, y, size, angle, life, 0, index});
  }
}

void ParticleSystem::update() {
  // Ages, shrinks and drops the dead in one walk, keeping the order of birth.
  double incr[16];
  bool few = types_.size() <= std::size(incr);
  for (size_t t = 0; few && t < types_.size(); ++t) incr[t] = types_[t]->sizeIncr;
  size_t kept = 0;
  for (size_t i = 0, n = particles_.size(); i < n; ++i) {
    Particle& p = particles_[i];
    if (++p.age >= p.life) continue;
    p.size = std::max(0.0, p.size + (few ? incr[p.type] : types_[p.type]->sizeIncr));
    if (kept != i) particles_[kept] = p;
    ++kept;
  }
  particles_.resize(kept);
  if (particles_.empty()) types_.clear();  // types of a finished burst are not held for ever
}

void ParticleSystem::draw(Canvas& canvas) const {
  for (const auto& p : particles_) {
    const ParticleType& type = *types_[p.type];
    if (type.sprite == kNoSprite) continue;
    double t = p.life > 0 ? double(p.age) / p.life : 1.0;
    double alpha = type.alphaStart + (type.alphaEnd - type.alphaStart) * t;
    canvas.drawSprite(type.sprite, 0, p.x, p.y, p.size, p.size, p.angle, kWhite, alpha);
  }
}

}  // namespace tk
