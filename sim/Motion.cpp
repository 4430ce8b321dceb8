/*
 * Keeps the position as a base value and the tick it was set at, extrapolating linearly: base +
 * speed / 60000 × countsPerUnit × elapsed ticks. SetSpeed rebases at the present position, so a
 * speed change does not jump. Until a rebase, Ideal returns the start value.
 */
#include "sim/Motion.h"

#include <cmath>

namespace meridot::sim {

Motion::Motion(double countsPerUnit, double startCounts, uint32_t seed)
    : countsPerUnit_(countsPerUnit), base_(startCounts), random_(seed) {}

double Motion::Ideal(uint32_t now) const {
  if (!baseSet_) return base_;
  const uint32_t elapsed = now - baseTick_;  // unsigned: a tick wrap does no harm
  return base_ + speed_ / 60000.0 * countsPerUnit_ * static_cast<double>(elapsed);
}

void Motion::SetSpeed(double unitsPerMinute, uint32_t now) {
  base_ = Ideal(now);
  baseTick_ = now;
  baseSet_ = true;
  speed_ = unitsPerMinute;
}

void Motion::MoveTo(double counts, uint32_t now) {
  base_ = counts;
  baseTick_ = now;
  baseSet_ = true;
}

int64_t Motion::Sample(uint32_t now) {
  double v = Ideal(now);
  if (noise_ > 0) v += noise_ * normal_(random_);
  // Rounds half up, so 2.5 reads as 3 and -2.5 as -2.
  return static_cast<int64_t>(std::floor(v + 0.5));
}

double Motion::Phase(uint32_t now) const {
  const double turns = Ideal(now) / countsPerUnit_;
  return turns - std::floor(turns);
}

}  // namespace meridot::sim
