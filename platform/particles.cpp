#include "platform/particles.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/random.h"

namespace tk {

void ParticleSystem::emit(std::shared_ptr<const ParticleType> type, double x, double y, int count,
                          Random& rnd) {
  for (int i = 0; i < count; ++i) {
    Particle p{type,
               x,
               y,
               rnd.real(type->sizeMin, type->sizeMax),
               rnd.real(0, 360),
               int(rnd.range(type->lifeMin, type->lifeMax)),
               0};
    particles_.push_back(std::move(p));
  }
}

void ParticleSystem::update() {
  for (auto& p : particles_) {
    ++p.age;
    p.size = std::max(0.0, p.size + p.type->sizeIncr);
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

void ParticleSystem::draw(Canvas& canvas) const {
  for (const auto& p : particles_) {
    if (p.type->sprite == kNoSprite) continue;
    double t = p.life > 0 ? double(p.age) / p.life : 1.0;
    double alpha = p.type->alphaStart + (p.type->alphaEnd - p.type->alphaStart) * t;
    canvas.drawSprite(p.type->sprite, 0, p.x, p.y, p.size, p.size, p.angle, kWhite, alpha);
  }
}

}  // namespace tk
