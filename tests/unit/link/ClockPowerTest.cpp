/*
 * Tests the clock-divider and encoder-power helpers against a fake port whose responder echoes
 * each written command after "OK ". It covers the frequency label for each divider code and the
 * command built from spin-box text. It also covers the two link operations, which return the box's
 * reply (with a frequency label for the clock), "Error" with a code, or no text when no command is
 * built.
 */
#include "link/ClockPower.h"

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "FakePort.h"

namespace meridot {
namespace {

using testing::FakeHost;
using testing::FakePort;

TEST(ClockFrequency, TextsOfTheDividerCodes) {
  struct Case { int code; const char* text; };
  for (Case c : {Case{0, "10.00"}, Case{2, "3.33"}, Case{4, "2.00"}, Case{10, "0.91"}, Case{15, "0.63"},
                 Case{16, "N/A"}, Case{17, "0.50"}, Case{18, "0.333"}, Case{22, "0.143"}, Case{30, "0.067"},
                 Case{31, "0.063"}, Case{32, "???"}, Case{-1, "???"}}) {
    EXPECT_EQ(ClockFrequencyText(c.code), c.text) << c.code;
  }
}

TEST(ClockFrequency, CommandFromSpinText) {
  // The spin text is zero-padded to two digits after "M". Empty text yields no command at all.
  EXPECT_EQ(ClockCommand("4"), "M04");
  EXPECT_EQ(ClockCommand("0"), "M00");
  EXPECT_EQ(ClockCommand("12"), "M12");
  EXPECT_EQ(ClockCommand(""), "");
}

struct BoxFixture : ::testing::Test {
  FakeHost host;
  Link link{host};
  FakePort* port = nullptr;
  void SetUp() override {
    link.transport.ReplyTimeout = 500;
    auto p = std::make_unique<FakePort>(host);
    port = p.get();
    link.port = std::move(p);
    port->responder = [this](const std::string& cmd) { port->feed("OK " + cmd + "\r"); };
  }
};

TEST_F(BoxFixture, ClockResultLabels) {
  // The label is the divider code's frequency text in parentheses, put after the raw reply with
  // two spaces.
  EXPECT_EQ(SetClockDivider(link, "0", 0), "OK M00\r  (10.00 MHz)");
  EXPECT_EQ(SetClockDivider(link, "16", 16), "OK M16\r  (N/A MHz)");
  // Empty spin text writes nothing and returns no text, so only M00 and M16 reach the port.
  EXPECT_EQ(SetClockDivider(link, "", 4), std::nullopt);
  EXPECT_EQ(port->written(), (std::vector<std::string>{"M00", "M16"}));
  // With no responder nothing answers, so the read times out and the result is "Error -1".
  port->responder = nullptr;
  EXPECT_EQ(SetClockDivider(link, "4", 4), "Error -1");
}

TEST_F(BoxFixture, PowerDrainsPurgesThenSwitches) {
  port->feed("stray bytes\r");
  const uint64_t before = host.slept;
  // The stray bytes force the drain to wait out the full ReplyTimeout; the purge happens only
  // after that, and then "N" is sent.
  EXPECT_EQ(SwitchEncoderPower(link, true), "OK N\r");
  EXPECT_GE(host.slept - before, 500u);  // the drain waits the whole time-out
  EXPECT_EQ(port->purges, 1);
  EXPECT_EQ(SwitchEncoderPower(link, false), "OK F\r");
  EXPECT_EQ(port->written(), (std::vector<std::string>{"N", "F"}));
}

// A link without a port fails both operations at once with -3, without any waiting.
TEST(PowerWithoutInterface, ShowsErrorMinusThreeAtOnce) {
  FakeHost host;
  Link link{host};
  EXPECT_EQ(SwitchEncoderPower(link, true), "Error -3");
  EXPECT_EQ(SetClockDivider(link, "4", 4), "Error -3");
  EXPECT_EQ(host.slept, 0u);
}

}  // namespace
}  // namespace meridot
