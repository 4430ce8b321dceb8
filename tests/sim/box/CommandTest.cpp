// The KEY-then-COMMAND interface: debug unlock, persistent status,
// self-calibration.

#include "SimFixture.h"

namespace meridot::sim::testing {
namespace {

class Commands : public SimFixture {};

TEST_F(Commands, DebugBankOnlyAfterItsUnlock) {
  EXPECT_EQ(Write(0x40, 0xDF), "0:00\r");
  EXPECT_NE(Read(0x40, 1), std::vector<int>{0xDF});
  Key(0x47);  // one KEY is not enough for a Kyrin-2
  Write(0x40, 0xDF);
  EXPECT_NE(Read(0x40, 1), std::vector<int>{0xDF});
  Write(0x48, 0xB4);
  Write(0x48, 0xD9);
  Write(0x49, 0x47);
  Write(0x40, 0xDF);
  EXPECT_EQ(Read(0x40, 1), std::vector<int>{0xDF});
  const auto page = Read(0x00, 64);
  ASSERT_EQ(page.size(), 64u);
  int spread = 0;
  for (int i = 0; i < 53; ++i) spread = std::max(spread, std::abs(static_cast<int8_t>(page[i])));
  EXPECT_GT(spread, 40);              // a code track, not a blank page
  EXPECT_GE(page[53], 1);             // decoding phase
  EXPECT_LE(page[53], 7);
  EXPECT_GT(BE(page, 58, 2), 900);    // cycle time in encoder clocks
  PowerCycle();                       // the unlock does not survive
  Write(0x40, 0xDF);
  EXPECT_NE(Read(0x40, 1), std::vector<int>{0xDF});
}

TEST_F(Commands, Kyrin4UnlocksWithOneKey) {
  Use("kyrin4");
  Key(0x47);
  Write(0x40, 0xDF);
  EXPECT_EQ(Read(0x40, 1), std::vector<int>{0xDF});
  const auto page = Read(0x00, 64);
  EXPECT_LE(page[62], 31);
}

TEST_F(Commands, HardFaultBanksSelectable) {
  for (int b : {224, 225}) {
    Write(0x40, b);
    EXPECT_EQ(Read(0x40, 1), std::vector<int>{b});
    EXPECT_EQ(Read(0x00, 64).size(), 64u);
  }
}

TEST_F(Commands, RefusedBanksLeaveTheSelectionAsItWas) {
  box->SetFault("bankrefuse", 3);
  Write(0x40, 2);
  EXPECT_EQ(Write(0x40, 3), "0:00\r");
  EXPECT_EQ(Read(0x40, 1), std::vector<int>{2});
}

TEST_F(Commands, PersistentStatusLatchesUntilCleared) {
  box->ForceStatus(1u << 0);
  Cmd("4");
  box->ForceStatus(0);
  Bank(0);
  EXPECT_EQ(Read(0x2C, 2), (std::vector<int>{0x00, 0x01}));
  const auto b0 = Bank(0);
  EXPECT_EQ(Sum63(b0), b0[63]);
  Key(0x62);
  EXPECT_EQ(Read(0x2C, 2), (std::vector<int>{0x00, 0x00}));
}

TEST_F(Commands, SelfCalibrationIsSilentThenDone) {
  const int start = Read(0x52, 1).at(0) & 3;
  Key(0x41);
  EXPECT_EQ(Cmd("R01:082").substr(0, 1), "3");  // busy: no register access
  EXPECT_EQ(Cmd("4").size(), 17u);              // frames still come
  host.Advance(1000);
  EXPECT_EQ(Cmd("R01:082").substr(0, 1), "3");
  host.Advance(2500);
  const int status = Read(0x52, 1).at(0);
  EXPECT_EQ(status & 3, (start + 1) & 3);
  EXPECT_EQ(status & ~3, 0);  // a success is the counter alone
  const auto b0 = Bank(0);
  EXPECT_GT(BE(b0, 0x1B, 2), 0);   // ring eccentricity
  EXPECT_EQ(Sum63(b0), b0[63]);
  PowerCycle();  // from the next start on: saved and active
  EXPECT_EQ(Read(0x52, 1).at(0), ((start + 1) & 3) | (1 << 6));
}

TEST_F(Commands, Fw4SelfCalibrationReportsInBank4) {
  Use("kyrin4");
  Bank(4);
  Key(0x41);
  EXPECT_EQ(Cmd("R04:000").substr(0, 1), "3");
  host.Advance(5000);
  const auto b4 = Read(0x00, 12);
  ASSERT_EQ(b4.size(), 12u);
  const long status = BE(b4, 0, 4);
  EXPECT_EQ(status & 3, 1);
  EXPECT_TRUE(status & (1 << 4));
  EXPECT_GT(BE(b4, 6, 2), 0);
}

TEST_F(Commands, ShortCalibrationTimeoutEndsInTimeout) {
  Bank(0);
  Write(0x21, 1);  // one second, less than the procedure needs
  Key(0x41);
  host.Advance(1100);
  const int status = Read(0x52, 1).at(0);
  EXPECT_TRUE(status & (1 << 2));
}

TEST_F(Commands, CommandWithoutKeyDoesNothing) {
  Write(0x48, 0xB4);
  Write(0x40, 0);  // another write between KEY and COMMAND
  Write(0x49, 0x41);
  EXPECT_EQ(Read(0x52, 1).size(), 1u);  // not calibrating
}

}  // namespace
}  // namespace meridot::sim::testing

namespace meridot::sim::testing {
namespace {

TEST(TickWrap, PowerUpCalibrationAndMotionAcrossTheTickCounterWrap) {
  meridot::testing::FakeHost host;
  host.tick = 0xFFFFFF00u;
  auto box = MakeBox("kyrin2", host, 1);
  box->SetRpm(60);
  box->Exchange("F");
  host.Advance(100);
  box->Exchange("N");
  host.Advance(150);  // the counter wraps during the power-up delay
  EXPECT_EQ(box->Exchange("4").size(), 17u);
  box->Exchange("Ws180:072");
  box->Exchange("Ws065:073");
  EXPECT_EQ(box->Exchange("R01:082").substr(0, 1), "3");
  host.Advance(3100);
  EXPECT_EQ(box->Exchange("R01:082").substr(0, 5), "0:00:");
  // One turn per second keeps counting through the wrap.
  EXPECT_NEAR(box->encoder()->motion().Ideal(host.tick) - box->encoder()->motion().Ideal(host.tick - 1000),
              1 << 19, 1);
}

}  // namespace
}  // namespace meridot::sim::testing
