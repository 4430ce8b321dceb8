/*
 * Implements the host services with the standard library for runs without a window. Clocks come
 * from steady_clock, waits sleep on the calling thread, messages and confirmations go to standard
 * error, and random numbers come from an mt19937 seeded from the wall clock.
 */
#include "tools/StdHost.h"

#include <iostream>
#include <thread>

namespace meridot {

StdHost::StdHost()
    : origin_(std::chrono::steady_clock::now()),
      random_(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count())) {}

uint32_t StdHost::TickCount() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  // Truncated to 32 bits, so the count wraps; callers compare ticks by unsigned subtraction, as
  // ProgressThrottle does.
  return static_cast<uint32_t>(ms.count());
}

double StdHost::StopwatchMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - origin_).count();
}

void StdHost::Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void StdHost::ShowMessage(MessageKind kind, const std::string& text) {
  const char* prefix = kind == MessageKind::Error ? "Error: " : "";
  std::cerr << prefix << text << '\n';
}

bool StdHost::ShowLoopMessage(MessageKind kind, const std::string& text) {
  ShowMessage(kind, text);
  return true;
}

bool StdHost::Confirm(const std::string& text) {
  // Prints the question with the preset answer and returns that answer without reading any input.
  std::cerr << text << (confirmAnswer ? " [yes]" : " [no]") << '\n';
  return confirmAnswer;
}

uint32_t StdHost::Random(uint32_t range) {
  // Needed because a distribution over 0 to range - 1 has no valid bounds when range is 0.
  if (range == 0) return 0;
  return std::uniform_int_distribution<uint32_t>(0, range - 1)(random_);
}

}  // namespace meridot
