// meridot-cli's error map and user memory commands against meridot-sim on a
// pty: save, change the encoder, load back (store, power cycle), read back
// the same file; and the refusals.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "RunProgram.h"
#include "SimOnPty.h"

namespace meridot {
namespace {

using testing::ProgramResult;
using testing::RunProgram;
using testing::SimOnPty;

// Binary mode keeps the files' \r\n line ends for exact comparison.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Serve must run first in each test: sim is null until then and Cli dereferences it.
class MemoryCli : public ::testing::Test {
 protected:
  void Serve(const std::string& encoder) {
    sim = std::make_unique<SimOnPty>(std::vector<std::string>{"--encoder", encoder});
    ASSERT_FALSE(sim->path().empty()) << "meridot-sim did not start";
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  ProgramResult Cli(std::vector<std::string> args, int timeout = 60) {
    args.insert(args.begin(), {"--port", sim->path()});
    return RunProgram("meridot-cli", args, timeout);
  }
  // One register written in a bank, as a person would with the CLI.
  void Write(int bank, int address, int value) {
    // A bank of 34 and a register of 0 go to the CLI as decimal text.
    const ProgramResult r =
        Cli({"write", std::to_string(address), std::to_string(value), "--bank", std::to_string(bank)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  // KEY then COMMAND, two separate runs: nothing reaches the encoder between.
  void Key(int command) {
    // 0xB4 into 0x48, then the command into 0x49; the tests use 0x75 after user memory writes and
    // 0x63 after error map writes.
    ASSERT_EQ(Cli({"write", "0x48", "0xB4"}).exitCode, 0);
    ASSERT_EQ(Cli({"write", "0x49", std::to_string(command)}).exitCode, 0);
  }
  void PowerCycle() {
    ASSERT_EQ(Cli({"power", "off"}).exitCode, 0);
    ASSERT_EQ(Cli({"power", "on"}).exitCode, 0);
    // The encoder answers again once it has powered up.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  std::unique_ptr<SimOnPty> sim;
  // Per-process directory, removed in TearDown.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("meridot-memcli-" + std::to_string(::getpid()));
};

TEST_F(MemoryCli, UserMemoryRoundTrip) {
  Serve("kyrin2");
  Write(34, 0, 0x12);
  Write(41, 63, 0xFE);
  Key(0x75);
  ProgramResult r = Cli({"usermem-save", Path("first.txt")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.err.ends_with("Reading Bank 41\nReading finished.\n")) << r.err;
  const std::string first = ReadFile(Path("first.csv"));
  // CSV lines are bank;address;value with the value in decimal: 0x12 is 18 and 0xFE is 254.
  ASSERT_NE(first.find("\r\n34;0;18\r\n"), std::string::npos);
  ASSERT_NE(first.find("\r\n41;63;254\r\n"), std::string::npos);
  // Two header lines plus banks 34 to 41, 8 × 64 = 512 rows, 514 newlines.
  EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 2 + 8 * 64);

  Write(34, 0, 0x99);  // the emulator's banks change
  Write(40, 7, 0x44);
  Key(0x75);
  r = Cli({"usermem-load", Path("first.csv")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Convert Error at line 2: Bank;Address;Value\n"), std::string::npos) << r.err;
  EXPECT_TRUE(r.err.ends_with("Sucessfully written banks: 34, 35, 36, 37, 38, 39, 40, 41, \n")) << r.err;
  PowerCycle();
  r = Cli({"usermem-save", Path("second.csv")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Loading first.csv overwrote both later changes, so after the power cycle the saved file equals
  // the first one byte for byte.
  EXPECT_EQ(ReadFile(Path("second.csv")), first);
}

TEST_F(MemoryCli, UserMemoryTestLeavesZeros) {
  Serve("kyrin2");
  Write(36, 5, 0x5A);
  Key(0x75);
  ProgramResult r = Cli({"usermem-test"});
  // Without --yes the test is refused as a usage error, exit 2.
  EXPECT_EQ(r.exitCode, 2);  // only with --yes
  r = Cli({"usermem-test", "--yes"}, 120);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.err.ends_with("Read Bank: 41\nVerify OK.\n")) << r.err;
  PowerCycle();
  ASSERT_EQ(Cli({"usermem-save", Path("after.csv")}).exitCode, 0);
  const std::string after = ReadFile(Path("after.csv"));
  std::istringstream lines(after);
  std::string line;
  // Skips the two header lines.
  std::getline(lines, line);
  std::getline(lines, line);
  int count = 0;
  while (std::getline(lines, line)) {
    // getline splits at \n only, so each row keeps its \r; every value must be 0 after the test.
    EXPECT_TRUE(line.ends_with(";0\r")) << line;
    ++count;
  }
  EXPECT_EQ(count, 8 * 64);
}

TEST_F(MemoryCli, ErrorMapRoundTripOfAKyrin2) {
  Serve("kyrin2");
  ProgramResult r = Cli({"errormap", Path("map.csv")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.out.starts_with("Checksum:\nPage  8: ")) << r.out;
  // A "Checksum:" line plus eight page lines, 9 newlines.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 9);
  const std::string saved = ReadFile(Path("map.csv"));
  EXPECT_TRUE(saved.starts_with("Kyrin Error Map;Serial: K2A04711;Part: QD049AFB19BLA10;Serial#: 0x0004711F;"
                                "DeviID: 0x004B32000209;ManufID: 0x4B56 = \"VK\"\r\nPoint;Value\r\n0;"));
  // Two header lines plus 512 points, 514 newlines.
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 514);

  // The changed banks are stored with command 0x63, so the new read differs from map.csv.
  Write(9, 3, 100);  // a changed map, stored with its checksums
  Write(12, 0, 0);
  Key(0x63);
  r = Cli({"errormap", Path("changed.csv")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_NE(ReadFile(Path("changed.csv")), saved);

  r = Cli({"errormap-load", Path("map.csv")});
  EXPECT_EQ(r.exitCode, 2);  // only with --yes
  r = Cli({"errormap-load", Path("map.csv"), "--yes"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.err.ends_with("Saving to non-volatile memory...\nWrite finished.\n"
                              "Sucessfully written banks: 8, 9, 10, 11, 12, 13, 14, 15, \n"))
      << r.err;
  PowerCycle();
  r = Cli({"errormap", Path("again.csv")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFile(Path("again.csv")), saved);
}

TEST_F(MemoryCli, ErrorMapWithABadChecksumIsNotSaved) {
  Serve("kyrin2-fw2.2");
  // No key command follows, so the change is never stored and bank 13 no longer matches its
  // checksum.
  Write(13, 1, 77);  // not stored: bank 13 no longer matches its checksum
  const ProgramResult r = Cli({"errormap", Path("map.csv")});
  EXPECT_EQ(r.exitCode, 1);
  // The first page listed is page 12, not page 8 as on kyrin2.
  EXPECT_TRUE(r.out.starts_with("Checksum:\nPage 12: ")) << r.out;
  EXPECT_TRUE(r.err.ends_with("Error reading Error Map from encoder!\n")) << r.err;
  // On a checksum failure no file is written.
  EXPECT_FALSE(std::filesystem::exists(Path("map.csv")));
}

TEST(MemoryCliSimulated, ErrorMapLoadRefusesOtherThanKyrin2) {
  const std::string file = std::filesystem::temp_directory_path() / ("meridot-k4-" + std::to_string(::getpid()) + ".csv");
  // A file with only the two header lines; the refusal must come before any bank is written.
  std::ofstream(file, std::ios::binary) << "Kyrin Error Map\r\nPoint;Value\r\n";
  for (const char* encoder : {"kyrin4", "halgo"}) {
    const ProgramResult r = RunProgram("meridot-cli", {"--simulate", encoder, "errormap-load", file, "--yes"});
    EXPECT_EQ(r.exitCode, 1) << encoder;
    EXPECT_NE(r.err.find("nothing was"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Writing Bank"), std::string::npos) << r.err;
  }
  std::filesystem::remove(file);
  // errormap on a halgo is refused, naming the supported families; x.csv is a relative path.
  const ProgramResult r = RunProgram("meridot-cli", {"--simulate", "halgo", "errormap", "x.csv"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Kyrin-2 and Kyrin-4"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace meridot
