/*
 * Tests the fast recording run, which writes one CSV line per encoder frame for a set number of
 * milliseconds. The fixture's responder adds 0.25 ms to the host stopwatch on every "4" command
 * and can flag a position time-out at a chosen frame, so a run's timing and its ending can be
 * predicted exactly. Each test calls Run, which gathers what the display callback was given, and
 * then reads the file back split at CR LF. The last test checks the frame-rate arithmetic on its
 * own, with no run.
 */
#include <gtest/gtest.h>

#include "../monitor/LoopFixture.h"
#include "TempFolder.h"
#include "record/FastRecording.h"
#include "record/RecordingLines.h"

namespace meridot {
namespace {

using testing::LoopFixture;
using testing::ReadFile;
using testing::TempFolder;

class FastRecordingTest : public ::testing::Test, public LoopFixture {
 protected:
  FastRecordingTest() {
    Connected(kTypeKyrin2);
    // Every frame costs a quarter of a millisecond on the stopwatch.
    port->responder = [this](const std::string& cmd) {
      // Only the "4" command counts as a frame; every other command is answered without moving the
      // stopwatch.
      if (cmd == "4") {
        host.stopwatch += 0.25;
        // timeoutAt starts at -1, and frames only counts up from 1, so no time-out happens unless
        // a test sets it.
        if (++frames == timeoutAt) positionTimeout = true;
      }
      Answer(cmd);
    };
    // The header is written here, before Run, so the header is the file's first line and each
    // later line is one frame.
    EXPECT_TRUE(file.Create(folder / "f.csv"));
    file.WriteLine(PositionHeader());
  }

  FastRecordingResult Run(double durationMs) {
    // The callback records the time it was given and whether that frame had timed out; the tests
    // count these calls and check the first and last.
    return RunFastRecording(layer, host, file, durationMs, [this](const TEncoderPosition& p, double ms) {
      shown.push_back(ms);
      lastShownTimeout = p.ErrTimeout;
    });
  }

  std::vector<std::string> FileLines() {
    std::vector<std::string> out;
    const std::string text = ReadFile(folder / "f.csv");
    // Stops at the last CR LF, so any text after it is not returned as a line.
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      out.push_back(text.substr(at, end - at));
    return out;
  }

  TempFolder folder;
  RecordingFile file;
  int frames = 0;
  int timeoutAt = -1;
  std::vector<double> shown;
  bool lastShownTimeout = false;
};

TEST_F(FastRecordingTest, RunsForTheDurationOneLinePerFrame) {
  frame.mt = -2;
  frame.st = 77;
  // At 0.25 ms per frame the stopwatch reads 0.25, 0.5, … after each frame; the run keeps going
  // until 1000.25, which gives 4001 frames and a rate of 4000 Hz.
  const auto r = Run(1000);
  // The last frame is the first one past the end time.
  EXPECT_EQ(r.samples, 4001u);
  EXPECT_EQ(r.finishedText, "FINISHED. Number of samples: 4001. Frame rate: 4000 Hz");
  EXPECT_FALSE(r.timedOut);
  const auto lines = FileLines();
  // The header plus 4001 frame lines.
  ASSERT_EQ(lines.size(), 4002u);
  EXPECT_EQ(lines[0], "Time(ms);RX;MT;ST;Error;");
  EXPECT_EQ(lines[1].substr(0, 5), "0.25;");
  EXPECT_TRUE(lines[1].ends_with(";-2;77;;")) << lines[1];
  EXPECT_TRUE(lines.back().starts_with("1000.25;0x"));
  EXPECT_FALSE(file.IsOpen());
  // The display follows every 20 ms, not every frame, and shows the end.
  EXPECT_GE(shown.size(), 50u);
  EXPECT_LE(shown.size(), 52u);
  EXPECT_EQ(shown.front(), 0.25);
  EXPECT_EQ(shown.back(), 1000.25);
}

TEST_F(FastRecordingTest, BissTimeOutEndsAfterItsLine) {
  // The 10th frame sets the time-out flag, so that frame is counted and written, and the run ends
  // after it: 10 samples and 11 lines.
  timeoutAt = 10;
  const auto r = Run(1000);
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.samples, 10u);
  const auto lines = FileLines();
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_TRUE(lines.back().ends_with(";ENCODER TIMEOUT ERROR;")) << lines.back();
  EXPECT_TRUE(lastShownTimeout);
}

TEST_F(FastRecordingTest, TransportFailureEndsAfterItsLine) {
  port->responder = [this](const std::string& cmd) {
    host.stopwatch += 0.25;
    // The third frame gets no reply at all. It still counts as a sample and gets a line with the
    // error text.
    if (++frames == 3) return;  // the box says nothing: a time-out of the transport
    Answer(cmd);
  };
  const auto r = Run(1000);
  EXPECT_TRUE(r.commFailed);
  EXPECT_EQ(r.samples, 3u);
  const auto lines = FileLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines.back().ends_with(";COMMUNICATION ERROR (-1);")) << lines.back();
}

TEST(FastFrameRate, NoElapsedTimeGivesNoRate) {
  // Zero elapsed time gives a rate of 0 and does not divide by zero.
  EXPECT_EQ(FastFrameRate(5, 0), 0);
  EXPECT_EQ(FastFinishedText(1, 0), "FINISHED. Number of samples: 1. Frame rate: 0 Hz");
  // 3 samples in 2 ms is 1500 Hz, which shows the second argument is in milliseconds.
  EXPECT_EQ(FastFrameRate(3, 2), 1500);
  EXPECT_EQ(FastFrameRate(5, 2000), 2);  // 2.5 to the even neighbour
}

}  // namespace
}  // namespace meridot
