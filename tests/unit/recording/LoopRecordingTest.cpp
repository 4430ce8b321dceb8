/*
 * Tests LoopRecording as driven by the monitor loop. The fixture sends the monitor's RecordLine
 * hook to rec. The window callbacks keep the elapsed text, the ticks at which time ran out and any
 * write failures, and they clear the record check boxes. Start opens the file, sets the start tick
 * and checks exactly one mode box, and after that each Tick writes at most one line. The tests
 * cover ending by duration, running with no limit, the error field, detail and debug lines for
 * each encoder kind, and files that cannot be written.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "../monitor/LoopFixture.h"
#include "TempFolder.h"
#include "record/LoopRecording.h"

namespace meridot {
namespace {

using testing::LoopFixture;
using testing::ReadFile;
using testing::TempFolder;

// Splits at CR LF and also fails the test if any text follows the last CR LF, so every line,
// including the last, must end with CR LF.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    out.push_back(text.substr(at, end - at));
  EXPECT_EQ(at, text.size()) << "text after the last CR LF";
  return out;
}

class LoopRecordingTest : public ::testing::Test, public LoopFixture {
 protected:
  LoopRecordingTest() {
    // Without this hook the loop never asks the recording for a line.
    monitor.Hooks.RecordLine = [this](RecordingMode mode, TickContext& ctx) { return rec.RecordLine(mode, ctx); };
    rec.window.ShowElapsed = [this](const std::string& t) { elapsedText = t; };
    rec.window.TimeUp = [this](RecordingMode mode) {
      timeUps.push_back(host.tick);
      // TimeUp closes the file and clears all three boxes. The tick loops in the tests check the
      // position box, so this is what ends them.
      rec.Close();
      window.input.RecordPosition = window.input.RecordDetail = window.input.RecordDebug = false;
    };
    rec.window.WriteFailed = [this](RecordingMode, const std::string& m) {
      failures.push_back(m);
      // A write failure clears only the position box.
      window.input.RecordPosition = false;
    };
    Connected(kTypeKyrin2);
  }

  void Start(RecordingMode mode) {
    ASSERT_TRUE(rec.Open(mode, folder / "r.csv", layer.EncoderType)) << rec.Error();
    // The start tick is time zero, which is why the first data line starts with "0;".
    rec.Started(host.tick);
    window.input.RecordPosition = mode == RecordingMode::Position;
    window.input.RecordDetail = mode == RecordingMode::Detail;
    window.input.RecordDebug = mode == RecordingMode::Debug;
  }

  TempFolder folder;
  LoopRecording rec;
  std::string elapsedText;
  std::vector<uint32_t> timeUps;
  std::vector<std::string> failures;
};

TEST_F(LoopRecordingTest, DurationTwentyEndsAtTheFirstTickPastTwentySeconds) {
  rec.DurationSeconds = 20;
  Start(RecordingMode::Position);
  const uint32_t start = host.tick;
  frame.st = 100;
  // Up to 60 ticks, 500 ms apart; the loop ends early once TimeUp clears the box.
  for (int i = 0; i < 60 && window.input.RecordPosition; ++i) {
    Tick();
    host.Advance(500);
  }
  ASSERT_EQ(timeUps.size(), 1u);
  // The ticks at 0, 500, … 20000 ms are not past 20 s. The tick at 20500 is the first one past it,
  // so time runs out there, after that tick's line has been written.
  EXPECT_EQ(timeUps[0] - start, 20500u);
  EXPECT_EQ(elapsedText, "20.5 seconds");
  const auto lines = Lines(ReadFile(folder / "r.csv"));
  ASSERT_EQ(lines.size(), 1u + 42u);  // header, ticks at 0, 0.5, ... 20.5 s
  EXPECT_EQ(lines[0], "Time(ms);RX;MT;ST;Error;");
  EXPECT_TRUE(lines[1].starts_with("0;")) << lines[1];
  EXPECT_TRUE(lines[41].starts_with("20000;"));
  EXPECT_TRUE(lines[42].starts_with("20500;"));
  // MT is 0, ST is 100, and the error field is empty.
  EXPECT_TRUE(lines[42].ends_with(";0;100;;")) << lines[42];
}

TEST_F(LoopRecordingTest, DurationZeroRunsUntilStopped) {
  rec.DurationSeconds = 0;
  Start(RecordingMode::Position);
  for (int i = 0; i < 50; ++i) {
    Tick();
    host.Advance(1000);
  }
  EXPECT_TRUE(timeUps.empty());
  EXPECT_TRUE(rec.Close());
  // 50 ticks plus the header; Close returns true because nothing failed.
  EXPECT_EQ(Lines(ReadFile(folder / "r.csv")).size(), 51u);
}

TEST_F(LoopRecordingTest, BadTicksWriteNothingAndFlagsAndJumpsGoToTheErrorField) {
  rec.DurationSeconds = 0;
  window.input.LogEncoderErrors = true;
  Start(RecordingMode::Position);
  frame.st = 10;
  Tick();
  positionTimeout = true;
  // The timed-out tick writes no line, which is why the file ends up with only the header and two
  // lines.
  Tick();
  // The third tick is marked connected again. With LogEncoderErrors on, its warning bit and the
  // jump from ST 10 to 3000 are written into the error field.
  monitor.EncoderConnected = true;
  positionTimeout = false;
  frame.st = 3000;
  frame.warning = true;
  Tick();
  rec.Close();
  const auto lines = Lines(ReadFile(folder / "r.csv"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[1].ends_with(";0;10;;"));
  EXPECT_TRUE(lines[2].ends_with(";0;3000;Warning bit ST jump ;")) << lines[2];
}

TEST_F(LoopRecordingTest, DetailLineTakesTheStatusTheTickShowed) {
  // Replaces the status step so the tick shows known texts; the detail line must take the texts
  // this tick set.
  monitor.Hooks.KyrinStatus = [](TickContext& ctx) {
    ctx.result.SetText("pnlKyrinstatus", "0x0040");
    ctx.result.SetText("pnlKyrinsignalLvl", "777");
    return StepOutcome::Continue;
  };
  Start(RecordingMode::Detail);
  Tick();
  rec.Close();
  const auto lines = Lines(ReadFile(folder / "r.csv"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Time(ms);RX;MT;ST;Error;DetailedStatus;SignalLevel;");
  EXPECT_TRUE(lines[1].ends_with(";0x0040;777;")) << lines[1];
}

TEST_F(LoopRecordingTest, DebugRecordingOfEachKind) {
  struct Case {
    uint8_t type;
    std::size_t headerFields, lineFields;
  };
  // Field counts are counts of ';'. A Halgo gets the Kyrin-2 header of 67 fields, but its debug
  // line has only 9.
  for (const Case& k : {Case{kTypeKyrin4, 70, 70}, Case{kTypeKyrin2, 67, 67}, Case{kTypeHalgo, 67, 9}}) {
    SCOPED_TRACE(int(k.type));
    Connected(k.type);
    rec.window.DebugFields = [] {
      DebugRecordFields d;
      d.MIS.fill(-7);
      return d;
    };
    // The displayed label says "stale", so the supply field can only read "E:01" if it comes from
    // the reply of this tick.
    rec.window.DisplayText = [](const std::string& control) { return control == "lblRXe" ? "stale" : "s"; };
    Start(RecordingMode::Debug);
    Tick();
    rec.Close();
    const auto lines = Lines(ReadFile(folder / "r.csv"));
    ASSERT_EQ(lines.size(), 2u);
    auto count = [](const std::string& l) { return static_cast<std::size_t>(std::count(l.begin(), l.end(), ';')); };
    EXPECT_EQ(count(lines[0]), k.headerFields);
    EXPECT_EQ(count(lines[1]), k.lineFields);
    // The supply field is the reply of "e" of this very tick.
    std::istringstream fields(lines[1]);
    std::string f;
    // After seven reads, f holds the seventh field: Time, RX, MT, ST, Error, Status, Supply.
    for (int i = 0; i < 7; ++i) std::getline(fields, f, ';');
    EXPECT_EQ(f, "E:01");
  }
}

TEST_F(LoopRecordingTest, UnwritableFileIsReportedAndStopsTheRecordingNotTheLoop) {
  rec.DurationSeconds = 0;
  // Opening fails and the error gives the path and the system's reason.
  EXPECT_FALSE(rec.Open(RecordingMode::Position, "/nonexistent-folder/r.csv", kTypeKyrin2));
  EXPECT_EQ(rec.Error(), "Cannot create the recording file /nonexistent-folder/r.csv: No such file or directory");
  EXPECT_FALSE(rec.IsOpen());

  // A file that fills up while recording.
  ASSERT_TRUE(rec.Open(RecordingMode::Position, "/dev/full", kTypeKyrin2) == false);
  // (/dev/full takes no header either.) A box left checked without a file
  // writes nothing and the loop goes on.
  window.input.RecordPosition = true;
  // A tick with the box checked but no file open must not end the loop or report an error.
  const TickResult r = Tick();
  EXPECT_FALSE(r.errorExit);
  EXPECT_EQ(r.next, NextTimer::LoopTimer);
}

}  // namespace
}  // namespace meridot
