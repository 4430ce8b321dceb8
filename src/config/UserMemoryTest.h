#pragma once
// The destructive test of all user banks: random bytes written, stored,
// power cycled and read back, then the same with zeros, so that every user
// bank holds zeros afterwards.

#include <functional>
#include <string>

#include "biss/AccessLayer.h"
#include "tools/Host.h"

namespace meridot {

inline constexpr const char* kUserMemoryTestQuestion = "User memory test will erase all user data!\r\nContinue?";

// What the page shows while the test runs, and the supply switch.
struct UserMemoryTestFeedback {
  std::function<void(bool enabled)> button;          // the test button
  std::function<void(int maximum)> progressMaximum;  // also sets the position to 0
  std::function<void(int position)> progress;
  std::function<void(const std::string&)> result;    // the result label
  std::function<void(bool on)> power;                // the encoder supply, as its radio buttons
};

struct UserMemoryTestOutcome {
  bool ran = false;      // confirmed and started
  bool passed = false;   // both runs verified ("Verify OK.")
  bool stopped = false;  // the application closed meanwhile
  std::string result;    // last text of the result label
  std::string logLine;   // "Error (" text ")" after a failure
};

UserMemoryTestOutcome TestUserMemory(AccessLayer& access, Host& host, const UserMemoryTestFeedback& feedback);

}  // namespace meridot
