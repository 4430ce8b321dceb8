// The frame statistics of meridot-cli: after a position run on standard
// error, and as the whole output of stats, on a clean and on a noisy line.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "RunProgram.h"
#include "SimOnPty.h"

namespace meridot {
namespace {

using testing::ProgramResult;
using testing::RunProgram;
using testing::SimOnPty;

struct Figures {
  long long frames = -1, crc = -1, timeouts = -1, errorBits = -1, warningBits = -1, transport = -1, reident = -1,
            rate = -1;
};

// Parses the eight lines of figures, checking each one's exact shape and
// that every share matches its count.
Figures Parse(const std::string& text) {
  Figures f;
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines.size(), 8u) << text;
  if (lines.size() != 8) return f;
  std::smatch m;
  EXPECT_TRUE(std::regex_match(lines[0], m, std::regex(R"(frames: (\d+))"))) << lines[0];
  f.frames = m.empty() ? -1 : std::stoll(m[1]);
  const char* names[] = {"crc errors", "timeouts", "error bits", "warning bits", "transport failures",
                         "re-identifications"};
  long long* fields[] = {&f.crc, &f.timeouts, &f.errorBits, &f.warningBits, &f.transport, &f.reident};
  for (int i = 0; i < 6; ++i) {
    const std::string& line = lines[1 + i];
    if (!std::regex_match(line, m, std::regex(std::string(names[i]) + R"(: (\d+) \((\d+\.\d\d) %\))"))) {
      ADD_FAILURE() << line;
      continue;
    }
    *fields[i] = std::stoll(m[1]);
    const double share = f.frames ? 100.0 * static_cast<double>(*fields[i]) / static_cast<double>(f.frames) : 0.0;
    EXPECT_NEAR(std::stod(m[2]), share, 0.006) << line;
  }
  EXPECT_TRUE(std::regex_match(lines[7], m, std::regex(R"(rate: (\d+) frames/s)"))) << lines[7];
  f.rate = m.empty() ? -1 : std::stoll(m[1]);
  return f;
}

TEST(FrameStatisticsCli, PositionEndsWithTheFiguresOnStandardError) {
  const ProgramResult r = RunProgram("meridot-cli", {"--simulate", "kyrin2", "position", "--count", "200"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Figures f = Parse(r.err);
  EXPECT_EQ(f.frames, 200);
  EXPECT_EQ(f.crc + f.timeouts + f.errorBits + f.warningBits + f.transport + f.reident, 0);
  EXPECT_GT(f.rate, 0);
  // Standard output is the recording alone: header and 200 lines.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 201);
}

TEST(FrameStatisticsCli, StatsOnANoisyLine) {
  SimOnPty sim{{"--encoder", "kyrin4", "--seed", "3", "--fault", "timeout=0.02", "--fault", "crc=0.03",
                "--fault", "garbage=0.02", "--fault", "warning=0.05"}};
  ASSERT_FALSE(sim.path().empty());
  const ProgramResult r = RunProgram("meridot-cli", {"--port", sim.path(), "stats", "--seconds", "2"});
  // The emulator's faults follow its seed: with this one the first
  // identification goes through.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Figures f = Parse(r.out);
  EXPECT_GT(f.frames, 200);
  EXPECT_GT(f.crc, 0);
  EXPECT_GT(f.timeouts, 0);
  EXPECT_GT(f.warningBits, 0);
  EXPECT_GT(f.transport, 0);  // the garbage replies
  // Every time-out and every failed read loses the encoder; it is
  // identified again (more than once when a fault hits the identification).
  EXPECT_GT(f.reident, 0);
  EXPECT_GT(f.rate, 0);
}

TEST(FrameStatisticsCli, StatsRefusesABadTime) {
  for (const char* bad : {"0", "x", "-3"}) {
    const ProgramResult r = RunProgram("meridot-cli", {"--simulate", "kyrin2", "stats", "--seconds", bad});
    EXPECT_EQ(r.exitCode, 2) << bad;
    EXPECT_EQ(r.out, "") << bad;
  }
}

}  // namespace
}  // namespace meridot
