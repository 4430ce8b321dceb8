// Frame statistics: what each read counts under, the shares and the rate,
// and the loop feeding them on a scripted line.
#include <gtest/gtest.h>

#include "LoopFixture.h"
#include "monitor/FrameStatistics.h"

namespace meridot {
namespace {

using testing::FrameSpec;

TEncoderPosition Read(int32_t errComm, bool timeout, bool crc, bool error, bool warning) {
  TEncoderPosition p;
  p.ErrComm = errComm;
  p.ErrTimeout = timeout;
  p.ErrCRC = crc;
  p.ErrBit = error;
  p.WarnBit = warning;
  return p;
}

TEST(FrameStatistics, EachReadCountsUnderEveryFlagItCarries) {
  struct Case {
    TEncoderPosition read;
    FrameCounts expected;  // after this read alone
  };
  const Case cases[] = {
      {Read(0, false, false, false, false), {.frames = 1}},
      {Read(0, false, true, false, false), {.frames = 1, .crcErrors = 1}},
      {Read(0, false, false, true, true), {.frames = 1, .errorBits = 1, .warningBits = 1}},
      {Read(0, false, true, true, true), {.frames = 1, .crcErrors = 1, .errorBits = 1, .warningBits = 1}},
      // A time-out or a failed read leaves the flags of an earlier frame in
      // the record: they are not counted again.
      {Read(0, true, true, true, false), {.frames = 1, .timeouts = 1}},
      {Read(-1, true, true, false, true), {.frames = 1, .transportFailures = 1}},
      {Read(kErrNotSeventeenChars, false, true, false, false), {.frames = 1, .transportFailures = 1}},
      {Read(-5, false, false, false, false), {.frames = 1, .transportFailures = 1}},
  };
  for (const Case& c : cases) {
    FrameStatistics s;
    s.Count(c.read, 0);
    const FrameCounts& got = s.Counts();
    SCOPED_TRACE(::testing::Message() << "ErrComm " << c.read.ErrComm << " timeout " << c.read.ErrTimeout);
    EXPECT_EQ(got.frames, c.expected.frames);
    EXPECT_EQ(got.crcErrors, c.expected.crcErrors);
    EXPECT_EQ(got.timeouts, c.expected.timeouts);
    EXPECT_EQ(got.errorBits, c.expected.errorBits);
    EXPECT_EQ(got.warningBits, c.expected.warningBits);
    EXPECT_EQ(got.transportFailures, c.expected.transportFailures);
  }
}

TEST(FrameStatistics, LinesWithSharesAndRate) {
  FrameStatistics s;
  // 12000 frames in 5 s (one every 5/12 ms): 36 CRC errors, 12 time-outs,
  // 3 error bits, 600 warning bits, 1 failed read; 2 re-identifications.
  for (int i = 0; i < 12000; ++i) {
    const uint32_t now = static_cast<uint32_t>(i * 5 / 12);
    s.Count(Read(i == 77 ? -1 : 0, i % 1000 == 999, i % 333 == 5, i % 4000 == 2, i % 20 == 3),
            now);
  }
  s.CountReidentification();
  s.CountReidentification();
  EXPECT_EQ(FrameStatisticsLines(s, 4999), (std::vector<std::string>{
                                               "frames: 12000",
                                               "crc errors: 36 (0.30 %)",
                                               "timeouts: 12 (0.10 %)",
                                               "error bits: 3 (0.03 %)",
                                               "warning bits: 600 (5.00 %)",
                                               "transport failures: 1 (0.01 %)",
                                               "re-identifications: 2 (0.02 %)",
                                               "rate: 2400 frames/s",
                                           }));
  // A second later nothing came: the rate falls to 0, the counts stay.
  EXPECT_EQ(s.Rate(6000), 0u);
  EXPECT_EQ(s.Counts().frames, 12000u);

  s.Reset();
  EXPECT_EQ(FrameStatisticsLines(s, 6000).at(0), "frames: 0");
  EXPECT_EQ(FrameStatisticsLines(s, 6000).at(1), "crc errors: 0 (0.00 %)");
  EXPECT_EQ(FrameStatisticsLines(s, 6000).at(7), "rate: 0 frames/s");
}

TEST(FrameStatistics, RateOverTheLastSecondAcrossATickWrap) {
  FrameStatistics s;
  const uint32_t start = 0xFFFFFF00u;  // the counter wraps 256 ms later
  for (uint32_t i = 0; i < 3000; ++i) s.Count(Read(0, false, false, false, false), start + i);
  const uint32_t now = start + 2999;  // the last frame
  EXPECT_EQ(s.Rate(now), 1000u);
  EXPECT_EQ(s.Rate(now + 500), 500u);
}

// --- the loop feeds them ----------------------------------------------------------

struct LoopStatistics : ::testing::Test, testing::LoopFixture {};

TEST_F(LoopStatistics, AScriptedRunOfFrames) {
  profile = 0x62;
  window.onReadDirect = [&] { layer.EncoderType = kTypeKyrin4; };
  const FrameSpec clean{.mt = 1, .st = 10}, crc{.mt = 1, .st = 10, .badCrc = true},
      error{.mt = 1, .st = 10, .error = true}, warning{.mt = 1, .st = 10, .warning = true},
      both{.mt = 1, .st = 10, .error = true, .warning = true};
  struct Step {
    FrameSpec frame;
    bool timeout;
  };
  // The first tick identifies the encoder (not a re-identification); each
  // time-out loses it and the next tick identifies it again.
  const Step run[] = {{clean, false}, {crc, false},   {error, false}, {warning, false}, {both, false},
                      {clean, true},  {clean, false}, {crc, false},   {clean, true},    {warning, false}};
  for (const Step& step : run) {
    frame = step.frame;
    positionTimeout = step.timeout;
    Tick();
    host.Advance(10);
  }
  // A reply that is not a frame.
  port->responder = [&](const std::string& cmd) {
    if (cmd == "4") port->feed("GARBAGE\r");
  };
  Tick();

  const FrameCounts& c = monitor.Statistics.Counts();
  EXPECT_EQ(c.frames, 11u);
  EXPECT_EQ(c.crcErrors, 2u);
  EXPECT_EQ(c.timeouts, 2u);
  EXPECT_EQ(c.errorBits, 2u);
  EXPECT_EQ(c.warningBits, 3u);
  EXPECT_EQ(c.transportFailures, 1u);
  EXPECT_EQ(c.reidentifications, 2u);
  EXPECT_EQ(window.directReads, 3);
  EXPECT_EQ(monitor.Statistics.Rate(host.TickCount()), 11u);

  // A new interface starts the figures again; its first identification is
  // not a re-identification either.
  monitor.ResetForNewInterface();
  EXPECT_EQ(monitor.Statistics.Counts().frames, 0u);
  port->responder = [this](const std::string& cmd) { Answer(cmd); };
  positionTimeout = false;
  Tick();
  EXPECT_EQ(monitor.Statistics.Counts().frames, 1u);
  EXPECT_EQ(monitor.Statistics.Counts().reidentifications, 0u);
}

}  // namespace
}  // namespace meridot
