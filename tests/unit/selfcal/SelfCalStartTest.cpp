// Starting self-calibration: parameters by type and firmware, the deadline,
// the counter, KEY and the start command, and the wait afterwards.

#include <gtest/gtest.h>

#include <set>

#include "../monitor/LoopFixture.h"
#include "config/SelfCalStart.h"

namespace meridot {
namespace {

// A box that accepts every register write (but those listed as refused) and
// answers reads from a table.
struct SelfCalStartTest : ::testing::Test, testing::LoopFixture {
  // Writes are answered "0:00\r", or "3:00\r" when listed in refused. Reads are answered from
  // replies, and a read with no entry gets no answer at all.
  SelfCalStartTest() {
    port->responder = [this](const std::string& cmd) {
      if (cmd.starts_with("Ws")) {
        if (!refused.count(cmd)) port->feed("0:00\r");
        else port->feed("3:00\r");
        return;
      }
      if (auto it = replies.find(cmd); it != replies.end()) port->feed(it->second);
    };
  }
  // The encoder type and the three firmware fields are what StartSelfCalibration uses to choose
  // its parameter writes.
  void Type(uint8_t type, uint32_t major = 0, uint32_t minor = 0, uint32_t svn = 0) {
    layer.EncoderType = type;
    layer.Signature.FWverMajor = major;
    layer.Signature.FWverMinor = minor;
    layer.Signature.FWverSVN = svn;
  }
  SelfCalStartResult Start(std::string_view arc, std::string_view timeout) {
    // Records how many commands were already written, so Written() returns only those sent by this
    // call.
    written0 = port->written().size();
    return StartSelfCalibration(layer, arc, timeout);
  }
  std::vector<std::string> Written() const {
    return {port->written().begin() + static_cast<long>(written0), port->written().end()};
  }
  std::set<std::string> refused;
  std::size_t written0 = 0;
};

// The timeout is written as one byte to address 12 in bank 4. The deadline is seconds × 1050 ms
// and the maximum is seconds × 10. The caption shows the deadline in whole seconds, truncated:
// 267750 ms gives 267.
TEST_F(SelfCalStartTest, TimeoutTextsGiveTheDeadlineMaximumAndCaption) {
  struct Case {
    const char* text;
    std::vector<std::string> timeoutWrites;  // after the bank selection
    int maximum;
    uint32_t deadline;
    const char* caption;
  };
  const std::vector<Case> cases = {
      {"10", {"Ws010:012"}, 100, 10500, "Timeout - 10 seconds expired"},
      {"40", {"Ws040:012"}, 400, 42000, "Timeout - 42 seconds expired"},
      // One byte keeps 44 of 300: the wait follows what the encoder holds.
      {"300", {"Ws044:012"}, 440, 46200, "Timeout - 46 seconds expired"},
      {"0x0A", {"Ws010:012"}, 100, 10500, "Timeout - 10 seconds expired"},
      {"255", {"Ws255:012"}, 2550, 267750, "Timeout - 267 seconds expired"},
      // An empty edit writes nothing and counts as 10 s.
      {"", {}, 100, 10500, "Timeout - 10 seconds expired"},
  };
  replies["R04:000"] = "0:00:00000001\r";
  for (const Case& c : cases) {
    Type(kTypeHalgoBbm4, 4, 2, 7001);
    const SelfCalStartResult r = Start("360", c.text);
    ASSERT_TRUE(r.started) << c.text;
    std::vector<std::string> expected = {"Ws004:064"};
    expected.insert(expected.end(), c.timeoutWrites.begin(), c.timeoutWrites.end());
    // After the timeout, bank 4 is selected again, the counter is read, and then come KEY and the
    // start command. Bank 4 is selected first even when no timeout is written.
    expected.insert(expected.end(), {"Ws004:064", "R04:000", "Ws180:072", "Ws065:073"});
    EXPECT_EQ(Written(), expected) << c.text;
    EXPECT_EQ(r.progressMaximum, c.maximum) << c.text;
    EXPECT_EQ(r.deadlineMs, c.deadline) << c.text;
    EXPECT_EQ(r.timeoutCaption, c.caption) << c.text;
    // Counter 1 is the low bits of status 0x00000001.
    EXPECT_EQ(r.counterStart, 1) << c.text;
  }
}

// An arc of 360 is 0x0168 and is written as two bytes, high then low: 1 to 25 and 104 to 26 for
// Kyrin-2, or 1 to 4 and 104 to 5 for Kyrin-4. A timeout of 20 gives a deadline of 21000 ms and a
// maximum of 200. A maximum of nullopt marks a run that wrote no timeout, which keeps the 10500 ms
// default.
TEST_F(SelfCalStartTest, ParameterWritesByTypeAndFirmware) {
  struct Case {
    const char* what;
    uint8_t type;
    uint32_t major, minor, svn;
    std::vector<std::string> sequence;
    std::optional<int> maximum;
    uint32_t deadline;
  };
  const std::vector<Case> cases = {
      {"Kyrin-2 9860: arc and time-out in bank 0", kTypeKyrin2, 2, 9, 9860,
       {"Ws000:064", "Ws001:025", "Ws104:026", "Ws000:064", "Ws020:033", "R01:082", "Ws180:072", "Ws065:073"}, 200,
       21000},
      {"Kyrin-2 9567: no time-out register", kTypeKyrin2, 2, 5, 9567,
       {"Ws000:064", "Ws001:025", "Ws104:026", "R01:082", "Ws180:072", "Ws065:073"}, std::nullopt, 10500},
      {"Kyrin-2 2588: no parameters", kTypeKyrin2, 2, 3, 2588, {"R01:082", "Ws180:072", "Ws065:073"}, std::nullopt,
       10500},
      {"Kyrin-4 4.2: arc and time-out in bank 4", kTypeKyrin4, 4, 2, 100,
       {"Ws004:064", "Ws001:004", "Ws104:005", "Ws004:064", "Ws020:012", "Ws004:064", "R04:000", "Ws180:072",
        "Ws065:073"},
       200, 21000},
      {"Kyrin-4 4.1: time-out only", kTypeKyrin4, 4, 1, 9100,
       {"Ws004:064", "Ws020:012", "Ws004:064", "R04:000", "Ws180:072", "Ws065:073"}, 200, 21000},
      {"Sorel Rotary: no parameters, counter from bank 4", kTypeSorelRotary, 4, 2, 3000,
       {"Ws004:064", "R04:000", "Ws180:072", "Ws065:073"}, std::nullopt, 10500},
      {"Halgo: counter from 0x50", kTypeHalgo, 2, 4, 5000, {"R01:080", "Ws180:072", "Ws065:073"}, std::nullopt,
       10500},
  };
  replies["R01:082"] = "0:00:03\r";
  replies["R01:080"] = "0:00:02\r";
  replies["R04:000"] = "0:00:01000002\r";
  for (const Case& c : cases) {
    Type(c.type, c.major, c.minor, c.svn);
    const SelfCalStartResult r = Start("360", "20");
    EXPECT_TRUE(r.started) << c.what;
    EXPECT_EQ(Written(), c.sequence) << c.what;
    EXPECT_EQ(r.progressMaximum, c.maximum) << c.what;
    EXPECT_EQ(r.deadlineMs, c.deadline) << c.what;
    EXPECT_EQ(r.timeoutCaption, SelfCalTimeoutCaption(c.deadline)) << c.what;
  }
}

// The counter comes from the low bits of the last status byte: 0x13 gives 3 and 0x47 gives 3. The
// Sorel Linear type always counts 0.
TEST_F(SelfCalStartTest, CounterIsTheLowBitsTheLoopCompares) {
  struct Case {
    uint8_t type;
    const char* reply;
    int counter;
  };
  // The 32-bit status is big-endian: the counter sits in its last byte.
  const std::vector<Case> cases = {
      {kTypeKyrin4, "0:00:01000002\r", 2},   {kTypeHalgoBbm4, "0:00:02100013\r", 3},
      {kTypeSorelRotary, "0:00:00000001\r", 1}, {kTypeSorelLinear, "0:00:00000003\r", 0},
      {kTypeKyrin2, "0:00:47\r", 3},
  };
  for (const Case& c : cases) {
    Type(c.type, 4, 1, 3000);
    replies["R04:000"] = c.reply;
    replies["R01:082"] = c.reply;
    // Both read paths are scripted, so whichever register the type reads finds the reply; empty
    // texts write no parameters.
    EXPECT_EQ(Start("", "").counterStart, c.counter) << int(c.type);
  }
}

// Every text is checked before anything is sent, so a bad one gives a message without a disconnect
// and with no commands written. Blank spaces are refused, whereas an empty text falls back to the
// default.
TEST_F(SelfCalStartTest, BadTextsStopBeforeAnyWrite) {
  struct Case {
    const char* arc;
    const char* timeout;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"360", "-5", kNegativeTimeoutText},
      {"360", "ten", "'ten' is not a valid integer value"},
      {"360", "  ", "'  ' is not a valid integer value"},
      {"full", "10", "'full' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    Type(kTypeKyrin4, 4, 2, 100);
    const SelfCalStartResult r = Start(c.arc, c.timeout);
    EXPECT_FALSE(r.started) << c.timeout;
    EXPECT_EQ(r.message, c.message) << c.timeout;
    EXPECT_FALSE(r.disconnect);
    EXPECT_TRUE(Written().empty()) << c.timeout;
  }
  // A type that writes no time-out ignores its text.
  Type(kTypeSorelRotary, 4, 2, 3000);
  replies["R04:000"] = "0:00:00000000\r";
  // This type writes neither parameter, so its texts are not checked at all.
  EXPECT_TRUE(Start("x", "-5").started);
}

// A failed counter read stops the start before KEY and disconnects, with a log line built from the
// new error text rather than the stale BissErrorText. The caption was set before the read.
TEST_F(SelfCalStartTest, FailedRegisterOperationsLogAndDisconnect) {
  Type(kTypeKyrin2, 2, 9, 9860);
  layer.BissErrorText = "old";
  replies["R01:082"] = "3:00:\r";  // the counter read
  SelfCalStartResult r = Start("360", "40");
  EXPECT_FALSE(r.started);
  EXPECT_TRUE(r.disconnect);
  ASSERT_TRUE(r.logLine);
  EXPECT_TRUE(r.logLine->starts_with("Error (")) << *r.logLine;
  EXPECT_NE(*r.logLine, "Error (old)");
  EXPECT_EQ(r.timeoutCaption, "Timeout - 42 seconds expired");  // set before the counter read
  EXPECT_EQ(Written().back(), "R01:082");                         // no KEY

  replies["R01:082"] = "0:00:00\r";
  refused = {"Ws180:072"};  // KEY
  r = Start("360", "40");
  EXPECT_FALSE(r.started);
  EXPECT_TRUE(r.disconnect);
  // With KEY refused, nothing is sent after it.
  EXPECT_EQ(Written().back(), "Ws180:072");

  refused = {"Ws020:033"};  // the time-out
  r = Start("360", "20");
  EXPECT_FALSE(r.started);
  EXPECT_FALSE(r.progressMaximum);
  // With the timeout write refused, the start stops there and reports no progress maximum.
  EXPECT_EQ(Written().back(), "Ws020:033");

  // The start command's own failure is not looked at.
  refused = {"Ws065:073"};
  r = Start("360", "20");
  // The start command's failure is ignored, so no log line is produced.
  EXPECT_TRUE(r.started);
  EXPECT_FALSE(r.logLine);
}

// When the first read answers, the wait does one event round, reports progress once at 0 ms and
// ends after one 100 ms step.
TEST_F(SelfCalStartTest, WaitEndsAfterOneRoundWhenTheFirstReadSucceeds) {
  Type(kTypeKyrin2, 2, 9, 9860);
  replies["R01:082"] = "0:00:01\r";
  std::vector<uint32_t> progress;
  const uint32_t start = host.tick;
  const SelfCalWaitResult w =
      WaitForSelfCalibration(layer, host, start, 10500, [&](uint32_t ms) { progress.push_back(ms); });
  EXPECT_TRUE(w.answered);
  EXPECT_FALSE(w.terminating);
  EXPECT_EQ(progress, std::vector<uint32_t>{0});
  EXPECT_EQ(w.elapsedMs, 100u);
  EXPECT_EQ(host.eventRounds, 1);
}

TEST_F(SelfCalStartTest, WaitGivesUpAfterTheDeadline) {
  Type(kTypeKyrin4, 4, 2, 100);
  replies["R04:000"] = "3:00:\r";  // busy the whole time
  std::vector<uint32_t> progress;
  const SelfCalWaitResult w =
      WaitForSelfCalibration(layer, host, host.tick, 1050, [&](uint32_t ms) { progress.push_back(ms / 100); });
  EXPECT_FALSE(w.answered);
  EXPECT_FALSE(w.terminating);
  EXPECT_GT(w.elapsedMs, 1050u);
  EXPECT_LT(w.elapsedMs, 1050u + 200);
  // Reads at 0, 100, …, 1000 ms give 11 progress calls. The wait stops once the 1050 ms deadline
  // has passed, in under two steps.
  ASSERT_EQ(progress.size(), 11u);
  EXPECT_EQ(progress.front(), 0u);
  EXPECT_EQ(progress.back(), 10u);
  // The wait only reads the status and never reselects the bank.
  EXPECT_EQ(Written(), std::vector<std::string>(11, "R04:000"));  // bank 4 stays selected
}

TEST_F(SelfCalStartTest, WaitLeavesAtOnceWhenTheApplicationCloses) {
  Type(kTypeKyrin2, 2, 9, 9860);
  replies["R01:082"] = "3:00:\r";
  int rounds = 0;
  // The host starts closing during the third pause, and the wait returns at once, within the first
  // second.
  host.onDelay = [&](uint32_t) {
    if (++rounds == 3) host.terminating = true;
  };
  const uint32_t start = host.tick;
  const SelfCalWaitResult w = WaitForSelfCalibration(layer, host, start, 267750, nullptr);
  EXPECT_TRUE(w.terminating);
  EXPECT_FALSE(w.answered);
  EXPECT_EQ(rounds, 3);
  EXPECT_LT(host.tick - start, 1000u);

  // Closing while the events are processed: no further read.
  host.terminating = false;
  host.onDelay = nullptr;
  // When closing starts during event processing, the wait returns before sending its read.
  host.onProcessEvents = [&] { host.terminating = true; };
  const std::size_t before = port->written().size();
  EXPECT_TRUE(WaitForSelfCalibration(layer, host, host.tick, 10500, nullptr).terminating);
  EXPECT_EQ(port->written().size(), before);
}

// Settling is one blocking 100 sleep with no event delay, then a single purge of the port.
TEST_F(SelfCalStartTest, SettlePausesAndPurges) {
  const uint64_t slept = host.slept;
  const int delays = host.delays;
  const int purges = port->purges;
  SettleAfterSelfCalibration(layer, host);
  EXPECT_EQ(host.slept - slept, 100u);
  EXPECT_EQ(host.delays, delays);
  EXPECT_EQ(port->purges, purges + 1);
}

}  // namespace
}  // namespace meridot
