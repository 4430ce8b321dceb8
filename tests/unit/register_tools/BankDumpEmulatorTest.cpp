// The all-banks dump against the emulated encoder, through the same button
// flow as the window (identification, save dialog, file).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "FakeHost.h"
#include "biss/BankDump.h"
#include "link/InProcessPort.h"
#include "sim/Profiles.h"

namespace meridot {
namespace {

namespace fs = std::filesystem;

// Dumps an emulated kyrin2 box through an in-process port, using a folder named after the process
// id so separate test processes do not share files.
struct EmulatedDump : ::testing::Test {
  testing::FakeHost host;
  Link link{host};
  AccessLayer access{link};
  FormatSettings format{",", "."};
  std::unique_ptr<sim::Box> box = sim::MakeBox("kyrin2", host, 7);
  fs::path dir = fs::temp_directory_path() / ("meridot-dump-" + std::to_string(::getpid()));

  void SetUp() override {
    ASSERT_TRUE(box);
    // The port is made in SetUp, after the check that the box exists.
    link.port = std::make_unique<InProcessPort>(*box, host);
    link.transport.ReplyTimeout = 500;
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string Dump(const std::string& name) {
    // The queued answer is what the save dialog returns; the test then reads back whichever path
    // the outcome reports.
    host.saveAnswers.push_back(FileDialogResult{(dir / name).string(), 1});
    SaveAllBanksOutcome outcome = SaveAllBanks(access, host, format, {"dev", "man"}, {});
    EXPECT_EQ(outcome.progressLabel, "Reading finished.");
    EXPECT_EQ(format.DecimalSeparator, ".");
    std::ifstream in(outcome.path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(EmulatedDump, WholeDumpIsWellFormed) {
  const std::string text = Dump("banks.txt");
  // "banks.txt" was chosen, but the file is written as banks.csv.
  EXPECT_TRUE(fs::exists(dir / "banks.csv"));
  EXPECT_EQ(host.dialogTitles, std::vector<std::string>{"Save data from all banks"});
  EXPECT_EQ(host.lastSaveFilter, "Comma separated (*.csv)|*.csv");
  EXPECT_TRUE(host.messages.empty());
  std::istringstream lines(text);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\r') << "line " << count;
    // After the two header lines, each line must be bank;address;value, with the value from 0 to
    // 255.
    if (count >= 2) {
      int bank, address, value;
      char s1, s2;
      std::istringstream fields(line);
      ASSERT_TRUE(fields >> bank >> s1 >> address >> s2 >> value) << line;
      EXPECT_TRUE(s1 == ';' && s2 == ';' && value >= 0 && value <= 255) << line;
    }
    ++count;
  }
  // 2 + 64 + 128 × 64 = 8258 lines.
  EXPECT_EQ(count, 2 + 64 + 128 * 64);
  EXPECT_EQ(text.rfind("BiSS banks;Serial: ", 0), 0u);
}

TEST_F(EmulatedDump, BankRefusedFromThreeEndsWithTheReadBackValue) {
  box->RefuseBanksFrom(3);
  const std::string text = Dump("banks");
  EXPECT_TRUE(host.messages.empty());
  ASSERT_GE(text.size(), 2u);
  // size − 2 skips the final CR LF, so the search finds the '\n' before the last line.
  const std::size_t lastStart = text.rfind('\n', text.size() - 2) + 1;
  const std::string last = text.substr(lastStart);
  EXPECT_EQ(last.rfind("3;Selected: ", 0), 0u) << last;
  // The last line gives the bank number read back, not the 3 that was asked for.
  EXPECT_NE(last, "3;Selected: 3\r\n");
  // Bank 2 is complete up to address 63, and bank 3 has no data lines.
  EXPECT_NE(text.find("\r\n2;63;"), std::string::npos);
  EXPECT_EQ(text.find("\r\n3;0;"), std::string::npos);
}

TEST_F(EmulatedDump, UnplugDuringIdentificationGivesTheSignatureMessage) {
  box->Unplug();
  host.saveAnswers.push_back(FileDialogResult{(dir / "x").string(), 1});
  // With the box unplugged, identification fails and gives exactly one message; no file is
  // created.
  SaveAllBanksOutcome outcome = SaveAllBanks(access, host, format, {}, {});
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Error reading encoder signature!");
  EXPECT_TRUE(outcome.path.empty());
  EXPECT_FALSE(fs::exists(dir / "x.csv"));
}

TEST_F(EmulatedDump, CancelledDialogWritesNothingButFinishes) {
  // With no queued answer the dialog counts as cancelled, yet the reading still finishes.
  SaveAllBanksOutcome outcome = SaveAllBanks(access, host, format, {}, {});  // no dialog answer: cancelled
  EXPECT_EQ(outcome.progressLabel, "Reading finished.");
  EXPECT_TRUE(outcome.path.empty());
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(EmulatedDump, UnwritableTargetIsReportedNotHidden) {
  // The folder does not exist, so creating the file fails and a message reports it.
  host.saveAnswers.push_back(FileDialogResult{(dir / "no-such-dir" / "banks").string(), 1});
  SaveAllBanksOutcome outcome = SaveAllBanks(access, host, format, {}, {});
  EXPECT_TRUE(outcome.path.empty());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text.rfind("Errors were encountered during reading banks:\r\nCannot create the file", 0),
            0u);
}

}  // namespace
}  // namespace meridot
