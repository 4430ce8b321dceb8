/*
 * Names the injectable faults and decides, per command, whether one strikes: Hit spends a queued
 * one-shot first, then draws against the rate SetRate clamped to 0..1. The name table follows the
 * enum's order, so names and faults convert by index.
 */
#include "sim/Faults.h"

#include <algorithm>

namespace meridot::sim {
namespace {
constexpr std::array<const char*, static_cast<int>(Fault::kCount)> kNames = {
    "timeout", "crc", "error", "warning", "garbage", "short", "noreply"};
}

std::optional<Fault> FaultByName(const std::string& name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (name == kNames[i]) return static_cast<Fault>(i);
  return std::nullopt;
}

std::string FaultName(Fault f) { return kNames[static_cast<int>(f)]; }

std::vector<std::string> FaultNames() { return {kNames.begin(), kNames.end()}; }

void Faults::SetRate(Fault f, double rate) { rate_[static_cast<int>(f)] = std::clamp(rate, 0.0, 1.0); }

void Faults::Clear() {
  rate_.fill(0);
  once_.fill(0);
}

bool Faults::Hit(Fault f) {
  const int i = static_cast<int>(f);
  if (once_[i] > 0) {
    --once_[i];
    return true;
  }
  if (rate_[i] <= 0) return false;
  // Rates of 0 and 1 decide without a draw, leaving the generator's sequence untouched.
  if (rate_[i] >= 1) return true;
  return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < rate_[i];
}

}  // namespace meridot::sim
