/*
 * Runs the destructive user-bank test. TestUserMemory checks the bank range and the operator's
 * consent, then RunPasses writes a pattern to every user bank, has it stored, cycles the supply
 * and compares what is read back: first with random bytes, then with zeros. TestRun gathers the
 * device, host, page callbacks and outcome, so every label, progress step and stop check goes
 * through one place. A stop stays set in the outcome, and the error label and log line are written
 * only for a failure that was not a stop.
 */
#include "config/UserMemoryTest.h"

#include <vector>

#include "config/UserMemory.h"

namespace meridot {

namespace {

constexpr const char* kEol = "\r\n";
constexpr const char* kInProgress = "Test in progress...";

// Holds references only, so it must not outlive the access layer, host, feedback or outcome it was
// built from.
class TestRun {
 public:
  TestRun(AccessLayer& access, Host& host, const UserMemoryTestFeedback& feedback, UserMemoryTestOutcome& outcome)
      : access_(access), host_(host), feedback_(feedback), outcome_(outcome) {}

  // The text is kept in the outcome even when no result callback is set, so the caller still sees
  // the last label.
  void Label(const std::string& text) {
    outcome_.result = text;
    if (feedback_.result) feedback_.result(text);
  }
  void Progress(int position) {
    if (feedback_.progress) feedback_.progress(position);
  }
  // Lets the window work; false when the application is closing.
  bool KeepGoing() {
    // Events are processed first so the window repaints and a close request can arrive; once
    // stopped is set it is never cleared, so every later check also returns false.
    host_.ProcessEvents();
    if (host_.Terminating()) outcome_.stopped = true;
    return !outcome_.stopped;
  }
  void Power(bool on) {
    if (feedback_.power) feedback_.power(on);
  }

  AccessLayer& access_;
  Host& host_;
  const UserMemoryTestFeedback& feedback_;
  UserMemoryTestOutcome& outcome_;
};

// Runs both passes; false on a failure (BissErrorText explains) or a stop.
bool RunPasses(TestRun& t, int first, int last) {
  AccessLayer& access = t.access_;
  const int n = last - first + 1;
  std::vector<TBiSS_bank> pattern(static_cast<std::size_t>(n));
  // Run 1 fills the pattern with random bytes and run 2 with zeros, so a passing test leaves each
  // user bank zeroed; the pattern is kept per bank so the read-back compares against exactly what
  // was written.
  for (int run = 1; run <= 2; ++run) {
    for (TBiSS_bank& bank : pattern)
      for (uint8_t& byte : bank) byte = run == 1 ? static_cast<uint8_t>(t.host_.Random(255)) : 0;

    for (int b = first; b <= last; ++b) {
      access.RegisterWriteBuffer = pattern[static_cast<std::size_t>(b - first)];
      // The bank number goes to register 0x40 before the 64-byte buffer is written from address
      // 0x00; either failure ends the test with the access layer's error text.
      if (!access.WriteRegister(0x40, static_cast<uint8_t>(b)) || !access.WriteRegisterBuffer(0x00, 64)) return false;
      // Positions run 1..n for the writes of run 1 and n+1..2n for its reads, then 2n+1..3n and
      // 3n+1..4n for run 2, matching the maximum of 4n; with n = 4 the reads of run 2 show 13..16.
      t.Progress((run - 1) * 2 * n + (b - first) + 1);
      t.Label(std::string(kInProgress) + kEol + "Run: " + std::to_string(run) + kEol + "Write Bank: " +
              std::to_string(b));
      if (!t.KeepGoing()) return false;
    }

    t.Label(std::string(kInProgress) + kEol + "Save to FLASH...");
    if (!access.SaveToFlash(0x75)) return false;
    t.host_.Sleep(500);

    t.Label(std::string(kInProgress) + kEol + "Power cycle...");
    // The supply is switched off and on between the store and the read-back, so the compare sees
    // what survived the power cycle; the sleeps give the encoder time to drop out and start again.
    t.Power(false);
    t.host_.Sleep(1200);
    t.Power(true);
    t.host_.Sleep(200);

    for (int b = first; b <= last; ++b) {
      if (!access.WriteRegister(0x40, static_cast<uint8_t>(b)) || !access.ReadRegisters(0x00, 64)) return false;
      const TBiSS_bank& expected = pattern[static_cast<std::size_t>(b - first)];
      for (int a = 0; a < 64; ++a) {
        const unsigned want = expected[static_cast<std::size_t>(a)];
        const unsigned got = access.RegisterBuffer[static_cast<std::size_t>(a)];
        // The first mismatch ends the test, and its bank, address and both values go into
        // BissErrorText, where TestUserMemory picks up every failure text.
        if (want != got) {
          access.BissErrorText = std::string("Verify failed") + kEol + "Bank: " + std::to_string(b) + kEol +
                                 "Address: " + std::to_string(a) + kEol + "Expected " + std::to_string(want) +
                                 ", Read " + std::to_string(got);
          return false;
        }
      }
      t.Progress((2 * run - 1) * n + (b - first) + 1);
      t.Label(std::string(kInProgress) + kEol + "Run: " + std::to_string(run) + kEol + "Read Bank: " +
              std::to_string(b));
      if (!t.KeepGoing()) return false;
    }
  }
  return true;
}

}  // namespace

UserMemoryTestOutcome TestUserMemory(AccessLayer& access, Host& host, const UserMemoryTestFeedback& feedback) {
  UserMemoryTestOutcome outcome;
  // An unusable bank range or a declined question returns a default outcome with ran false, before
  // anything is written.
  if (!UserBankRangeUsable(access.EdsSummary, host)) return outcome;
  if (!host.Confirm(kUserMemoryTestQuestion)) return outcome;
  outcome.ran = true;
  const int first = access.EdsSummary.UserBankFirst;
  const int last = access.EdsSummary.UserBankLast;
  TestRun t(access, host, feedback, outcome);
  if (feedback.button) feedback.button(false);
  if (feedback.progressMaximum) feedback.progressMaximum(4 * (last - first + 1));
  t.Label(kInProgress);
  host.SetBusyCursor(true);

  // A stop by closing leaves passed false and writes neither the error label nor the log line.
  if (RunPasses(t, first, last)) {
    outcome.passed = true;
    t.Label("Verify OK.");
  } else if (!outcome.stopped) {
    outcome.logLine = "Error (" + access.BissErrorText + ")";
    t.Label("Error" + std::string(kEol) + access.BissErrorText);
  }
  if (feedback.button) feedback.button(true);
  host.SetBusyCursor(false);
  return outcome;
}

}  // namespace meridot
