/*
 * Tests noise analysis. RunNoiseAnalysis samples ST through the frontEnd callbacks: each Tick can
 * set ST for that tick and drop the encoder at a chosen tick. Connected tells the analysis whether
 * to keep sampling, and Progress gets one caption per tick. The result is a report of
 * tab-separated "label:" lines ending in CR LF, with numbers shown with a comma, and the format's
 * separator is "." after every run. Other tests cover population statistics, the signal and
 * velocity registers of each family, and the signal variant of the report.
 */
#include <gtest/gtest.h>

#include "../monitor/LoopFixture.h"
#include "record/NoiseAnalysis.h"
#include "record/NoiseSignal.h"

namespace meridot {
namespace {

using testing::LoopFixture;

class NoiseTest : public ::testing::Test, public LoopFixture {
 protected:
  NoiseTest() {
    Connected(kTypeKyrin2);
    // Ticks are numbered from 1, and stFor and loseAt both use that number.
    frontEnd.Tick = [this] {
      ++ticks;
      if (stFor) frame.st = stFor(ticks);
      if (ticks == loseAt) positionTimeout = true;
      Tick();
    };
    // The time-out tick leaves the encoder disconnected, which is how the analysis sees the loss.
    frontEnd.Connected = [this] { return monitor.EncoderConnected; };
    frontEnd.Progress = [this](const std::string& c) { captions.push_back(c); };
    // These texts make up the first report line, "8 , 1000".
    frontEnd.FilterTexts = [] { return std::make_pair(std::string("8"), std::string("1000")); };
  }

  NoiseResult Run(bool signal = false) {
    return RunNoiseAnalysis(layer, monitor.LiveStatus, host, format, signal, frontEnd);
  }

  // The text after the tab of the line that starts with label.
  static std::string ValueOf(const std::string& report, const std::string& label) {
    // The label must be followed by a tab. A missing label returns "(missing)", which fails any
    // comparison and shows up in the test output.
    const auto at = report.find(label + "\t");
    if (at == std::string::npos) return "(missing)";
    const auto from = at + label.size() + 1;
    // The value runs up to the CR LF.
    return report.substr(from, report.find("\r\n", from) - from);
  }

  NoiseFrontEnd frontEnd;
  int ticks = 0;
  int loseAt = -1;
  std::function<uint32_t(int)> stFor;
  std::vector<std::string> captions;
};

TEST_F(NoiseTest, StillEncoderReport) {
  frame.st = 1000;
  const auto r = Run();
  // Without a disconnect, a run takes 5000 samples.
  EXPECT_EQ(ticks, 5000);
  EXPECT_EQ(r.report,
            "filtri:\t8 , 1000\r\n"
            "vzorcev:\t5000\r\n"
            "minn:\t1000,0\r\n"
            "maxx:\t1000,0\r\n"
            "raztros:\t0,0\r\n"
            "povprecje:\t1000,0\r\n"
            "6 sigma:\t0,0\r\n");
  EXPECT_EQ(format.DecimalSeparator, ".");
  // One caption per tick, going from "0 %" to "100 %".
  ASSERT_EQ(captions.size(), 5000u);
  EXPECT_EQ(captions.front(), "0 %");
  EXPECT_EQ(captions[49], "1 %");  // (50 + 1) x 100 / 5000 = 1.02
  EXPECT_EQ(captions.back(), "100 %");
}

TEST_F(NoiseTest, AlternatingSamplesAndTheSeparatorAfterwards) {
  format.DecimalSeparator = ",";
  // Alternating 1000 and 1002 gives a mean of 1001, a population sigma of 1 (so 6 sigma is 6) and
  // a range of 2.
  stFor = [](int i) { return i % 2 ? 1000u : 1002u; };
  const auto r = Run();
  EXPECT_EQ(ValueOf(r.report, "povprecje:"), "1001,0");
  EXPECT_EQ(ValueOf(r.report, "6 sigma:"), "6,0");
  EXPECT_EQ(ValueOf(r.report, "raztros:"), "2,0");
  // Even when it was "," before, the separator is "." after the run.
  EXPECT_EQ(format.DecimalSeparator, ".");
}

TEST_F(NoiseTest, DisconnectHalfWayCountsOnlyTheSamplesTaken) {
  frame.st = 1000;
  // Tick 2501 times out, so only the 2500 samples before it are counted.
  loseAt = 2501;
  const auto r = Run();
  EXPECT_EQ(r.taken, 2500u);
  EXPECT_EQ(ValueOf(r.report, "vzorcev:"), "2500");
  EXPECT_EQ(ValueOf(r.report, "minn:"), "1000,0");
  EXPECT_EQ(ValueOf(r.report, "povprecje:"), "1000,0");
}

TEST_F(NoiseTest, NothingSampledReportsNoNumbers) {
  // No ticks are taken when not connected, and every statistic shows "-".
  monitor.EncoderConnected = false;
  const auto r = Run();
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(ValueOf(r.report, "vzorcev:"), "0");
  EXPECT_EQ(ValueOf(r.report, "minn:"), "-");
  EXPECT_EQ(ValueOf(r.report, "6 sigma:"), "-");
}

TEST_F(NoiseTest, CountsAboveTwoToTheTwentyFourKeepTheirLowestBits) {
  SetLengths(0, 26);
  // 16777217 and 16777219 alternate. Mean 16777218 and 6 sigma 6 come out only if the low bits
  // above 2^24 are kept.
  stFor = [](int i) { return i % 2 ? (1u << 24) + 1 : (1u << 24) + 3; };
  const auto r = Run();
  EXPECT_EQ(ValueOf(r.report, "minn:"), "16777217,0");
  EXPECT_EQ(ValueOf(r.report, "povprecje:"), "16777218,0");
  EXPECT_EQ(ValueOf(r.report, "6 sigma:"), "6,0");
}

TEST(NoiseStatistics, PopulationSigma) {
  // Mean 5; the squared deviations add up to 32, and 32 / 8 = 4, so the population sigma is 2. The
  // range is 9 − 2 = 7.
  const auto s = ComputeNoiseStatistics({2, 4, 4, 4, 5, 5, 7, 9});
  EXPECT_EQ(s.count, 8u);
  EXPECT_DOUBLE_EQ(s.mean, 5);
  EXPECT_DOUBLE_EQ(s.sigma, 2);
  EXPECT_DOUBLE_EQ(s.range, 7);
}

// Each family's signal and velocity registers.
TEST_F(NoiseTest, SignalLevelFromEachFamilysRegisters) {
  struct Case {
    uint8_t type;
    std::string part;
    std::map<std::string, std::string> replies;
    NoiseSignalResult result;
    int32_t signal;
    double velocity;
  };
  // Each case gives a family, a part number, the replies to its register reads and the result,
  // signal and velocity expected. The Sorel case gives NoSignal and a signal of 0, but its
  // velocity is still read.
  const Case cases[] = {
      {kTypeKyrin4, "QH115", {{"R10:078", "0:00:001E0001E240FFFFFFF6\r"}}, NoiseSignalResult::Read, 123456, -10},
      {kTypeHalgoBbm4, "VT080", {{"R10:078", "0:00:0019000186A0000001F4\r"}}, NoiseSignalResult::Read, 100000, 50},
      {kTypeHalgo, "VT080", {{"R02:078", "0:00:FFEC\r"}, {"R02:081", "0:00:0384\r"}}, NoiseSignalResult::Read, 900,
       -2},
      {kTypeSorelRotary, "GNP050", {{"R04:084", "0:00:00000064\r"}}, NoiseSignalResult::NoSignal, 0, 10},
      {kTypeKyrin2, "QD049", {{"R07:076", "0:00:001F0200FFFE00\r"}}, NoiseSignalResult::Read, 512, -2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.type));
    layer.EncoderType = k.type;
    layer.Signature.PartNumber = k.part;
    replies = k.replies;
    TLiveStatus s;
    // The -99 is there to show the value is overwritten: the Sorel case expects 0.
    s.SignalLevel = -99;
    EXPECT_EQ(ReadNoiseSignal(layer, s), k.result);
    EXPECT_EQ(s.SignalLevel, k.signal);
    EXPECT_DOUBLE_EQ(s.Velocity, k.velocity);
  }
  // A failed read leaves the previous values.
  layer.EncoderType = kTypeKyrin2;
  // With no replies the read fails, and both values must stay as they were.
  replies.clear();
  TLiveStatus s;
  s.SignalLevel = 42;
  s.Velocity = 3;
  EXPECT_EQ(ReadNoiseSignal(layer, s), NoiseSignalResult::ReadFailed);
  EXPECT_EQ(s.SignalLevel, 42);
  EXPECT_EQ(s.Velocity, 3);
}

TEST_F(NoiseTest, SignalVariantReport) {
  frame.st = 1000;
  replies["R07:076"] = "0:00:001F0200000A00\r";
  const auto r = Run(true);
  // The signal variant takes 500 samples, not 5000.
  EXPECT_EQ(r.taken, 500u);
  EXPECT_EQ(ValueOf(r.report, "Sig Lvl:"), "512");
  EXPECT_EQ(ValueOf(r.report, "Vel raztros:"), "0,0");
  EXPECT_EQ(ValueOf(r.report, "Vel povprecje:"), "10,0");
  EXPECT_EQ(ValueOf(r.report, "Vel 6 sigma:"), "0,0");

  // Sorel: no signal line, a note instead; its velocity registers.
  layer.EncoderType = kTypeSorelRotary;
  layer.Signature.PartNumber = "GNP050AB18A";
  // Its velocity comes from this register, which makes the mean velocity -10.
  replies["R04:084"] = "0:00:FFFFFF9C\r";
  const auto sorel = Run(true);
  EXPECT_EQ(sorel.report.find("Sig Lvl:"), std::string::npos);
  EXPECT_NE(sorel.report.find("\r\n(no signal level: this encoder does not report one)\r\nVel raztros:\t"),
            std::string::npos);
  EXPECT_EQ(ValueOf(sorel.report, "Vel povprecje:"), "-10,0");
  // The Kyrin-2 signal register appears in the port's written list 500 times, one for each sample
  // of the signal run.
  EXPECT_EQ(std::count(port->written().begin(), port->written().end(), "R07:076"), 500);
}

}  // namespace
}  // namespace meridot
