// meridot-cli record, noise and power-cycle against meridot-sim on a pty: the
// files are what a CSV reader takes, a fast recording holds one line per
// position command the box answered, and an unplugged box leaves only whole
// lines behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "RunProgram.h"
#include "SimOnPty.h"
#include "TempFolder.h"

namespace meridot::testing {
namespace {

// Runs python3 through the shell. A zero status means the interpreter started and imported csv, so
// tests that read files back can be skipped when it is missing.
bool HavePython() { return std::system("python3 -c 'import csv' >/dev/null 2>&1") == 0; }

// python3's csv module reads the file with ";" between fields; every row has
// the header's number of columns (or, rows, at most that many). Prints the
// data row count.
ProgramResult PythonCsvCheck(const std::string& path, bool exactColumns = true) {
  // The script takes the file path and a "1" or "0" flag. With "1", every data row must have
  // exactly the header's column count; with "0", only rows longer than the header fail. It also
  // requires the first header field to be Time(ms) and prints the data row count, e.g. a header
  // plus 120 rows prints 120. Reading as latin-1 lets any byte decode.
  const std::string script =
      "import csv,sys\n"
      "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='latin-1'),delimiter=';'))\n"
      "h=rows[0]\n"
      "bad=[i for i,r in enumerate(rows[1:]) if (len(r)!=len(h) if sys.argv[2]=='1' else len(r)>len(h))]\n"
      "assert not bad, ('rows with other column counts', bad[:5], len(h))\n"
      "assert rows[0][0]=='Time(ms)'\n"
      "print(len(rows)-1)\n";
  // The script is written beside the checked file, inside the test's temporary folder. Both it and
  // the .out capture are removed before returning.
  const std::string scriptPath = path + ".py";
  WriteFile(scriptPath, script);
  std::ostringstream cmd;
  // Standard output and standard error both go to path.out, which becomes r.out. On success it
  // holds only the row count; on failure it holds the assertion text.
  cmd << "python3 " << scriptPath << " '" << path << "' " << (exactColumns ? 1 : 0) << " > " << path
      << ".out 2>&1";
  ProgramResult r;
  // std::system returns the raw wait status, so callers treat it only as zero or nonzero.
  r.exitCode = std::system(cmd.str().c_str());
  r.out = ReadFile(path + ".out");
  std::filesystem::remove(scriptPath);
  std::filesystem::remove(path + ".out");
  return r;
}

// Splits on '\n' only. A "\r\n" file leaves a trailing '\r' on each line, which later checks rely
// on, and a final newline adds no empty entry.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The count of position commands the emulator answered so far ("s" reply).
long long PositionsAnswered(const std::string& port) {
  // Sends the raw "s" command in a separate meridot-cli run and parses the number after the first
  // " POS " in its output. It returns -1 when " POS " is absent; std::stoll throws if the text
  // after it does not start with a number.
  const ProgramResult r = RunProgram("meridot-cli", {"--port", port, "raw", "s"});
  const auto at = r.out.find(" POS ");
  return at == std::string::npos ? -1 : std::stoll(r.out.substr(at + 5));
}

class RecordCli : public ::testing::Test {
 protected:
  // The fixture's simulator and folder are built before SetUp, so a simulator that failed to start
  // stops each test here, before any CLI call.
  void SetUp() override { ASSERT_TRUE(sim.Started() && !sim.path().empty()) << "meridot-sim did not start"; }
  // Prepends "--port <pty>" so every call talks to this fixture's simulator. The timeout (60 by
  // default) is passed on to RunProgram.
  ProgramResult Cli(std::vector<std::string> args, int timeout = 60) {
    args.insert(args.begin(), {"--port", sim.path()});
    return RunProgram("meridot-cli", args, timeout);
  }
  // Each RecordCli test gets its own simulator, emulating a kyrin2 with noise level 2, plus a
  // fresh temporary folder.
  SimOnPty sim{{"--encoder", "kyrin2", "--noise", "2"}};
  TempFolder folder;
};

TEST_F(RecordCli, EveryModeWritesAFileACsvReaderTakes) {
  if (!HavePython()) GTEST_SKIP() << "python3 with its csv module is not installed; the files are not read back";
  // Each mode records for one second into the same folder, and the first output line names the
  // file written.
  for (const char* mode : {"position", "detail", "debug", "fast"}) {
    SCOPED_TRACE(mode);
    const ProgramResult r = Cli({"record", "--mode", mode, "--seconds", "1", "--dir", folder.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto out = Lines(r.out);
    ASSERT_GE(out.size(), 1u);
    // Detail files start with POSITION_D_, debug files with TEST_, and position and fast files
    // with POSITION_.
    const std::string prefix = std::string(mode) == "detail" ? "POSITION_D_" : std::string(mode) == "debug" ? "TEST_" : "POSITION_";
    EXPECT_TRUE(out[0].starts_with(folder.path() + "/" + prefix + "QD049AFB19BLA10_")) << out[0];
    const ProgramResult check = PythonCsvCheck(out[0]);
    EXPECT_EQ(check.exitCode, 0) << check.out;
    // More than five data rows are required; empty output counts as zero rows.
    EXPECT_GT(std::stoll(check.out.empty() ? "0" : check.out), 5) << check.out;
    // Only fast mode prints a second line, holding the sample count and a rate ending in Hz.
    if (std::string(mode) == "fast") {
      ASSERT_EQ(out.size(), 2u);
      EXPECT_TRUE(out[1].starts_with("FINISHED. Number of samples: ")) << out[1];
      EXPECT_TRUE(out[1].ends_with(" Hz"));
    }
  }
}

TEST_F(RecordCli, FastLinesAreThePositionCommandsTheBoxAnswered) {
  // The emulator's answered-position counter is read before and after the recording, so the
  // difference is exactly what this recording asked for. For example, 1200 before and 3400 after
  // means 2200 data lines.
  const long long before = PositionsAnswered(sim.path());
  ASSERT_GE(before, 0);
  const ProgramResult r = Cli({"record", "--mode", "fast", "--seconds", "1", "--dir", folder.path()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const long long after = PositionsAnswered(sim.path());
  const auto out = Lines(r.out);
  ASSERT_EQ(out.size(), 2u);
  const auto fileLines = Lines(ReadFile(out[0]));
  // The file's first line is the header, hence the minus one.
  EXPECT_EQ(static_cast<long long>(fileLines.size()) - 1, after - before);
  // The summary line is compared only up to ". Frame", so whatever follows is not checked.
  EXPECT_EQ(out[1].substr(0, out[1].find(". Frame")), "FINISHED. Number of samples: " + std::to_string(after - before));
  // A progress line on standard error.
  EXPECT_NE(r.err.find(" seconds"), std::string::npos);
}

TEST_F(RecordCli, UnpluggingMidRecordingLeavesOnlyWholeLines) {
  for (const char* mode : {"fast", "position"}) {
    SCOPED_TRACE(mode);
    ProgramResult r;
    // The recording runs on its own thread for up to 20 s while the main thread unplugs the
    // simulator about 1.2 s in. r is read only after join.
    std::thread run([&] { r = Cli({"record", "--mode", mode, "--seconds", "20", "--dir", folder.path(), "--delay", "5"}); });
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    sim.Control("unplug");
    run.join();
    // Replug brings the simulator back for the next mode. The line it prints with the new pty's
    // path is read off so it does not linger in the simulator's output.
    sim.Control("replug");
    sim.Line();  // the new pty's path
    // A lost box makes the recording exit with status 1 and an "Error: " message, yet the file
    // name is still printed.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("Error: "), std::string::npos);
    const auto out = Lines(r.out);
    ASSERT_GE(out.size(), 1u) << r.err;
    const std::string text = ReadFile(out[0]);
    ASSERT_FALSE(text.empty());
    // The file must end on a complete "\r\n". Lines keeps the '\r', so each line ends with ";\r"
    // and holds exactly five separators.
    EXPECT_TRUE(text.ends_with("\r\n"));
    // Every line has the header's five fields.
    for (const auto& line : Lines(text)) {
      EXPECT_TRUE(line.ends_with(";\r")) << line;
      EXPECT_EQ(std::count(line.begin(), line.end(), ';'), 5) << line;
    }
    if (std::string(mode) == "fast") {
      // In fast mode the interruption is also written into the file, as a line containing
      // COMMUNICATION ERROR that still has the five fields.
      EXPECT_NE(text.find("COMMUNICATION ERROR ("), std::string::npos);
    }
  }
}

TEST_F(RecordCli, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
  };
  // Each argument set is invalid: an unknown mode, zero, missing or negative seconds, power-cycle
  // with no options, min above max, or an unknown noise option. Each must exit with status 2 and
  // print a usage line on standard error. None of them pass --port.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"record", "--mode", "slow", "--seconds", "1"},
           {"record", "--mode", "fast", "--seconds", "0"},
           {"record", "--mode", "position"},
           {"record", "--mode", "position", "--seconds", "-1"},
           {"power-cycle"},
           {"power-cycle", "--cycles", "1", "--min", "500", "--max", "200"},
           {"noise", "--bogus"},
       }) {
    const ProgramResult r = RunProgram("meridot-cli", args);
    EXPECT_EQ(r.exitCode, 2) << args[0] << " " << r.err;
    EXPECT_NE(r.err.find("usage: "), std::string::npos);
  }
}

TEST_F(RecordCli, NoiseReport) {
  const ProgramResult r = Cli({"noise"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto lines = Lines(r.out);
  // Seven lines are expected: the filter setting, the sample count, then five lines that each
  // contain a comma.
  ASSERT_EQ(lines.size(), 7u) << r.out;
  EXPECT_EQ(lines[0], "filtri:\t8 , 16\r");  // the delivered position and velocity filters
  EXPECT_EQ(lines[1], "vzorcev:\t5000\r");
  for (std::size_t i = 2; i < 7; ++i) EXPECT_NE(lines[i].find(",") , std::string::npos) << lines[i];
  // The progress percentage on standard error must reach 100 %.
  EXPECT_NE(r.err.find("100 %"), std::string::npos);
}

TEST_F(RecordCli, PowerCycleStandingStill) {
  // With --still and power-up times between 120 and 150, three cycles print only the start and
  // stop lines and exit 0.
  const ProgramResult r = Cli({"power-cycle", "--cycles", "3", "--min", "120", "--max", "150", "--still"});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "Cikliranje start 3x\nCikliranje stop\n");
}

TEST(RecordCliTurning, JumpsAreReportedAndFailTheRun) {
  // One turn a second: every power-up finds the encoder more than 45 degrees on.
  SimOnPty sim({"--encoder", "kyrin2", "--rpm", "60"});
  ASSERT_FALSE(sim.path().empty());
  // The run must fail with status 1. At least one jump line lies between the start and stop lines,
  // and it ends with a cycle number in brackets from 1 to 3.
  const ProgramResult r =
      RunProgram("meridot-cli", {"--port", sim.path(), "power-cycle", "--cycles", "3", "--min", "100", "--max", "120"});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  const auto lines = Lines(r.out);
  ASSERT_GE(lines.size(), 3u) << r.out;
  EXPECT_EQ(lines.front(), "Cikliranje start 3x");
  EXPECT_EQ(lines.back(), "Cikliranje stop");
  EXPECT_TRUE(lines[1].starts_with("Position jump > 45\u00B0! (")) << lines[1];
  EXPECT_TRUE(lines[1].ends_with("[3]") || lines[1].ends_with("[2]") || lines[1].ends_with("[1]")) << lines[1];
}

}  // namespace
}  // namespace meridot::testing
