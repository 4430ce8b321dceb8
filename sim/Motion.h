#pragma once
// The shaft (or the scale) under the read head: standing still with a
// chosen position noise, or turning at a chosen speed. Time comes from the
// caller (the Host's tick count), randomness from a seeded generator.

#include <cstdint>
#include <random>

namespace meridot::sim {

class Motion {
 public:
  // countsPerUnit: counts per revolution (rotary) or per millimetre (linear).
  Motion(double countsPerUnit, double startCounts, uint32_t seed);

  // Speed in units per minute (rpm for rotary). Takes effect from `now` on,
  // continuing from the present position.
  void SetSpeed(double unitsPerMinute, uint32_t now);
  double Speed() const { return speed_; }
  void SetNoise(double counts) { noise_ = counts < 0 ? 0 : counts; }
  double Noise() const { return noise_; }

  // Noise-free position in counts at `now` (absolute, not wrapped).
  double Ideal(uint32_t now) const;
  // Position as one reading sees it: the ideal value plus noise, rounded.
  int64_t Sample(uint32_t now);
  // Fraction of a unit (0..1) at `now`: the angle for rotary encoders.
  double Phase(uint32_t now) const;
  // Moves the whole position by `counts` (used when the zero changes nothing
  // physically but tests want a known place).
  void MoveTo(double counts, uint32_t now);

 private:
  double countsPerUnit_;
  double base_;
  uint32_t baseTick_ = 0;
  bool baseSet_ = false;
  double speed_ = 0;
  double noise_ = 0;
  std::mt19937 random_;
  std::normal_distribution<double> normal_{0.0, 1.0};
};

}  // namespace meridot::sim
