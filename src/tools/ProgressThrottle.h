#pragma once
// Keeps a progress text that changes on every line of a long file from
// costing more than the work: the first change shows at once, later ones
// only when some time has passed since the last one shown.

#include <cstdint>

#include "tools/Host.h"

namespace meridot {

class ProgressThrottle {
 public:
  explicit ProgressThrottle(Host& host, uint32_t intervalMs = 100) : host_(host), interval_(intervalMs) {}

  // True when a progress text should be shown now.
  bool Due() {
    const uint32_t now = host_.TickCount();
    if (!shown_ || now - last_ >= interval_) {
      shown_ = true;
      last_ = now;
      return true;
    }
    return false;
  }

 private:
  Host& host_;
  uint32_t interval_;
  uint32_t last_ = 0;
  bool shown_ = false;
};

}  // namespace meridot
