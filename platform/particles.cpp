// SPDX-License-Identifier: MIT
#include "platform/particles.h"

#include <algorithm>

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
    x_.push_back(x);
    y_.push_back(y);
    size_.push_back(size);
    angle_.push_back(angle);
    sizeIncr_.push_back(type->sizeIncr);
    life_.push_back(life);
    age_.push_back(0);
    type_.push_back(index);
  }
}

namespace {
// A particle given no life at all lives until the first update.
inline int32_t deathAge(int32_t life) { return std::max(life, 1); }
}  // namespace

void ParticleSystem::update() {
  // The growth is read from the types each frame; each particle keeps its type's, written anew
  // only when a type's has changed.
  bool changed = incr_.size() != types_.size();
  incr_.resize(types_.size());
  for (size_t t = 0; t < types_.size(); ++t) {
    changed |= incr_[t] != types_[t]->sizeIncr;
    incr_[t] = types_[t]->sizeIncr;
  }
  const size_t n = size_.size();
  if (changed)
    for (size_t i = 0; i < n; ++i) sizeIncr_[i] = incr_[type_[i]];
  // Ages and shrinks every particle, the dead too (nobody reads them), in two plain walks the
  // compiler turns into vector code, counting those that die now.
  int32_t* age = age_.data();
  const int32_t* life = life_.data();
  size_t died = 0;
  for (size_t i = 0; i < n; ++i) died += ++age[i] == deathAge(life[i]);
  double* size = size_.data();
  const double* incr = sizeIncr_.data();
  for (size_t i = 0; i < n; ++i) {
    double grown = size[i] + incr[i];
    size[i] = grown > 0.0 ? grown : 0.0;  // std::max(0.0, grown), branch-free
  }
  dead_ += died;
  if (dead_ == n)
    clear();  // types of a finished burst are not held for ever
  else if (dead_ * 2 > n)
    dropDead();
}

void ParticleSystem::dropDead() {
  size_t kept = 0;
  for (size_t i = 0, n = size_.size(); i < n; ++i) {
    if (age_[i] >= deathAge(life_[i])) continue;
    if (kept != i) {
      x_[kept] = x_[i];
      y_[kept] = y_[i];
      size_[kept] = size_[i];
      angle_[kept] = angle_[i];
      sizeIncr_[kept] = sizeIncr_[i];
      life_[kept] = life_[i];
      age_[kept] = age_[i];
      type_[kept] = type_[i];
    }
    ++kept;
  }
  for (auto* v : {&x_, &y_, &size_, &angle_, &sizeIncr_}) v->resize(kept);
  life_.resize(kept);
  age_.resize(kept);
  type_.resize(kept);
  dead_ = 0;
}

void ParticleSystem::clear() {
  for (auto* v : {&x_, &y_, &size_, &angle_, &sizeIncr_}) v->clear();
  life_.clear();
  age_.clear();
  type_.clear();
  types_.clear();
  dead_ = 0;
}

std::vector<ParticleSystem::Particle> ParticleSystem::living() const {
  std::vector<Particle> out;
  for (size_t i = 0, n = size_.size(); i < n; ++i)
    if (age_[i] < deathAge(life_[i]))
      out.push_back({x_[i], y_[i], size_[i], angle_[i], life_[i], age_[i]});
  return out;
}

void ParticleSystem::draw(Canvas& canvas) const {
  for (size_t i = 0, n = size_.size(); i < n; ++i) {
    if (age_[i] >= deathAge(life_[i])) continue;
    const ParticleType& type = *types_[type_[i]];
    if (type.sprite == kNoSprite) continue;
    double t = life_[i] > 0 ? double(age_[i]) / life_[i] : 1.0;
    double alpha = type.alphaStart + (type.alphaEnd - type.alphaStart) * t;
    canvas.drawSprite(type.sprite, 0, x_[i], y_[i], size_[i], size_[i], angle_[i], kWhite, alpha);
  }
}

}  // namespace tk
