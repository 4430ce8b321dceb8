// meridot-cli against responders on a real pty: the termios port, the
// transport and the command-line front end together.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

#include "PtyResponder.h"
#include "RunProgram.h"

namespace meridot {
namespace {

using testing::ProgramResult;
using testing::PtyResponder;
using testing::RunProgram;

// The responder answers only the exact request "v" and stays silent otherwise; the test expects
// the reply's trailing carriage return to come out as a newline on standard output.
TEST(CliOverPty, VersionPrintsTheReplyOfAnyResponder) {
  PtyResponder box([](const std::string& in) { return in == "v" ? std::string("T554-3D v1.07\r") : std::string(); });
  ProgramResult r = RunProgram("meridot-cli", {"--port", box.path(), "version"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "T554-3D v1.07\n");
}

// raw prints the reply unconverted, so the carriage return appears escaped as the two characters
// backslash and r, followed by a real newline.
TEST(CliOverPty, RawShowsTheCarriageReturn) {
  PtyResponder box([](const std::string& in) { return in == "R01:066" ? std::string("0:00:01\r") : std::string(); });
  ProgramResult r = RunProgram("meridot-cli", {"--port", box.path(), "raw", "R01:066"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "0:00:01\\r\n");
}

TEST(CliOverPty, ClockAndPowerLabels) {
  // Echo responder: whatever request arrives comes back as "OK " plus the request and a carriage
  // return, so the output shows what the CLI sent.
  PtyResponder box([](const std::string& in) { return "OK " + in + "\r"; });
  ProgramResult clock = RunProgram("meridot-cli", {"--port", box.path(), "clock", "12"});
  EXPECT_EQ(clock.exitCode, 0) << clock.err;
  // clock 12 sends "M12"; the raw reply, carriage return included, is printed with a frequency
  // label appended after it.
  EXPECT_EQ(clock.out, "OK M12\r  (0.77 MHz)\n");
  ProgramResult power = RunProgram("meridot-cli", {"--port", box.path(), "power", "off"});
  EXPECT_EQ(power.exitCode, 0) << power.err;
  // power off sends "F", and here the carriage return is turned into the newline.
  EXPECT_EQ(power.out, "OK F\n");
}

// Each case must end with exit 1 and the same message instead of hanging; the 10-second limit
// given to RunProgram turns a hang into a failure rather than a blocked test.
TEST(CliOverPty, BadInputFromTheBoxNeverHangs) {
  struct Case {
    const char* name;
    PtyResponder::Answer answer;
  };
  const Case cases[] = {
      {"garbage", [](const std::string&) { return std::string("\x01\xff\x7fzz", 5); }},
      {"half a reply", [](const std::string&) { return std::string("T554-"); }},
      {"nothing", [](const std::string&) { return std::string(); }},
  };
  for (const Case& c : cases) {
    // A fresh responder per case, so each run talks to its own pty.
    PtyResponder box(c.answer);
    ProgramResult r = RunProgram("meridot-cli", {"--port", box.path(), "version"}, 10);
    EXPECT_EQ(r.exitCode, 1) << c.name;
    EXPECT_NE(r.err.find("Error -1: no complete reply"), std::string::npos) << c.name << ": " << r.err;
  }
}

TEST(CliOverPty, ResponderThatHangsUpMidExchange) {
  // The answer needs the responder it belongs to, so the pointer is stored only after
  // construction; a request arriving before that is answered with nothing.
  std::atomic<PtyResponder*> self{nullptr};
  PtyResponder box([&](const std::string&) {
    // The first request makes the responder hang up its own pty, so the CLI loses the line while
    // waiting for the reply.
    if (PtyResponder* s = self.load()) s->Hangup();
    return std::string();
  });
  self = &box;
  ProgramResult r = RunProgram("meridot-cli", {"--port", box.path(), "raw", "v"}, 10);
  EXPECT_EQ(r.exitCode, 1);
  // Only checks that some error is reported, not which one.
  EXPECT_NE(r.err.find("Error "), std::string::npos) << r.err;
}

TEST(CliOverPty, MissingPortFailsFastWithAClearMessage) {
  // A path that cannot exist, with a 5-second limit, so a failed open must be reported quickly.
  ProgramResult r = RunProgram("meridot-cli", {"--port", "/dev/does-not-exist-42", "version"}, 5);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("cannot open /dev/does-not-exist-42"), std::string::npos) << r.err;
}

TEST(CliOverPty, NoBoxAnywhere) {
  // With no --port the CLI searches the ports named here; setenv changes the environment of the
  // whole test process, so later tests in it see this value too.
  setenv("MERIDOT_PORTS", "/dev/does-not-exist-42", 1);
  ProgramResult r = RunProgram("meridot-cli", {"version"}, 10);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("No T554-3D interface found"), std::string::npos) << r.err;
}

TEST(CliOverPty, PortsListsEachCandidateWithItsAnswer) {
  PtyResponder box([](const std::string&) { return std::string("T554-3D v1.07\r"); });
  PtyResponder modem([](const std::string&) { return std::string("OK\r"); });
  // Two candidates joined by a colon: one that answers like the interface and one that answers
  // "OK".
  setenv("MERIDOT_PORTS", (box.path() + ":" + modem.path()).c_str(), 1);
  ProgramResult r = RunProgram("meridot-cli", {"ports"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(box.path() + ": T554-3D v1.07\n"), std::string::npos) << r.out;
  // A candidate that answers otherwise is listed with its reply quoted, the carriage return
  // escaped.
  EXPECT_NE(r.out.find(modem.path() + ": not a T554-3D (\"OK\\r\")\n"), std::string::npos) << r.out;
}

TEST(CliUsage, UsageErrorsExitTwo) {
  // Each argument list is a usage error expected to exit 2 with a message: no arguments, an
  // unknown command, --port without a value, clock with 31 or a non-number, an unknown power word,
  // and --port given together with --simulate.
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {}, {"frobnicate"}, {"--port"}, {"clock", "31"}, {"clock", "abc"}, {"power", "maybe"},
           {"--port", "/x", "--simulate", "kyrin2", "version"}}) {
    ProgramResult r = RunProgram("meridot-cli", args, 5);
    EXPECT_EQ(r.exitCode, 2) << ::testing::PrintToString(args) << r.err;
    EXPECT_FALSE(r.err.empty());
  }
}

}  // namespace
}  // namespace meridot

namespace meridot {
namespace {

TEST(CliDumpBanks, WritesTheCsvAndReportsProgressOnStderr) {
  // The process id keeps the path distinct between concurrent runs.
  const std::string base = "/tmp/meridot-cli-dump-" + std::to_string(::getpid());
  testing::ProgramResult r = testing::RunProgram("meridot-cli", {"--simulate", "kyrin2", "dump-banks", base + ".txt"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The tool writes base.csv instead of the .txt name it was given and prints that path on
  // standard output.
  EXPECT_EQ(r.out, base + ".csv\n");
  EXPECT_NE(r.err.find("Reading Bank 127\n"), std::string::npos);
  EXPECT_NE(r.err.find("Reading finished.\n"), std::string::npos);
  FILE* f = std::fopen((base + ".csv").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  int lines = 0;
  for (int c; (c = std::fgetc(f)) != EOF;) lines += c == '\n';
  std::fclose(f);
  std::remove((base + ".csv").c_str());
  // Expected newline count: 2 + 64 + 128 × 64 = 8258 lines.
  EXPECT_EQ(lines, 2 + 64 + 128 * 64);
}

TEST(CliDumpBanks, NoEncoderFailsWithTheSignatureMessage) {
  // The simulated setup without an encoder, so reading the signature fails and exit is 1.
  testing::ProgramResult r = testing::RunProgram("meridot-cli", {"--simulate", "none", "dump-banks", "/tmp/never"}, 30);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Error reading encoder signature!"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace meridot
