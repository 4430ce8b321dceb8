/*
 * Tests serial-interface discovery. ListCandidatePorts scans a sysfs-like tree for tty devices
 * bound to the cdc_acm driver and merges in colon-separated extra paths. NextSearchText toggles
 * the progress label. InterfaceSearch closes any port already on the Link, opens each candidate
 * through a PortOpener and sends "v". It keeps the first port whose reply identifies the
 * interface, closes the ports it rejects, and flags replies marking an old interface version.
 */
#include "link/Discovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "FakeHost.h"
#include "FakePort.h"

namespace meridot {
namespace {

namespace fs = std::filesystem;
using testing::FakeHost;
using testing::FakePort;

// A fake sysfs tree: class/tty/<name>/device/driver -> .../drivers/<driver>.
struct SysfsTree {
  // The process id keeps parallel test runs apart, and the constructor clears leftovers from an
  // earlier aborted run.
  fs::path root = fs::temp_directory_path() / ("meridot-sysfs-" + std::to_string(::getpid()));
  SysfsTree() { fs::remove_all(root); }
  ~SysfsTree() { fs::remove_all(root); }
  void Add(const std::string& tty, const std::string& driver) {
    fs::path dev = root / "class" / "tty" / tty / "device";
    fs::create_directories(dev);
    fs::path target = root / "bus" / "drivers" / driver;
    fs::create_directories(target);
    // The driver entry is a symlink whose target's last component is the driver name, mirroring
    // the real sysfs layout.
    fs::create_directory_symlink(target, dev / "driver");
  }
};

// ttyS0 (serial8250) and tty1 (no device link) are dropped, and ACM names are placed under /dev.
// Extra paths are split on ':' with empty entries ignored. The duplicate /dev/ttyACM3 appears
// once, and text sorting puts ttyACM10 before ttyACM3.
TEST(CandidatePorts, CdcAcmOnlyPlusExtraPathsSortedAsTextWithoutDuplicates) {
  SysfsTree sys;
  sys.Add("ttyACM3", "cdc_acm");
  sys.Add("ttyACM10", "cdc_acm");
  sys.Add("ttyS0", "serial8250");
  fs::create_directories(sys.root / "class" / "tty" / "tty1");  // no device at all
  auto list = ListCandidatePorts(sys.root.string(), "/dev", "/tmp/sim:/dev/ttyACM3::/tmp/a");
  EXPECT_EQ(list, (std::vector<std::string>{"/dev/ttyACM10", "/dev/ttyACM3", "/tmp/a", "/tmp/sim"}));
}

TEST(CandidatePorts, MissingSysfsGivesOnlyExtraPaths) {
  // A missing sysfs root is not an error: the result is just the extra paths, or empty.
  EXPECT_EQ(ListCandidatePorts("/nonexistent-root", "/dev", ""), std::vector<std::string>{});
  EXPECT_EQ(ListCandidatePorts("/nonexistent-root", "/dev", "/tmp/x"), std::vector<std::string>{"/tmp/x"});
}

// Any text other than the short form, whether empty or an unrelated readout, restarts at the short
// form.
TEST(SearchText, AlternatesBetweenTheTwoTexts) {
  EXPECT_EQ(NextSearchText(""), "Searching for interface");
  EXPECT_EQ(NextSearchText("Searching for interface"), "Searching for interface.....");
  EXPECT_EQ(NextSearchText("Searching for interface....."), "Searching for interface");
  EXPECT_EQ(NextSearchText("123.4 deg"), "Searching for interface");
}

// Opens fake ports by name; a name without a port fails to open.
struct FakeOpener : PortOpener {
  FakeHost& host;
  std::map<std::string, std::function<void(FakePort&)>> devices;
  std::vector<std::string> opened, closed;
  explicit FakeOpener(FakeHost& h) : host(h) {}
  std::unique_ptr<SerialPort> Open(const std::string& name) override {
    opened.push_back(name);
    auto it = devices.find(name);
    // Names without a registered device fail to open, as a vanished device would.
    if (it == devices.end()) return nullptr;
    auto port = std::make_unique<FakePort>(host, name);
    it->second(*port);
    // Closes are recorded by name, so tests can check which ports the search released.
    port->onClose = [this](const std::string& n) { closed.push_back(n); };
    return port;
  }
};

// Only the version query "v" gets an answer, fed with a delay of 3; any other command is ignored.
void Answers(FakePort& port, std::string reply) {
  port.responder = [&port, reply](const std::string& cmd) {
    if (cmd == "v") port.feed(reply, 3);
  };
}

struct SearchFixture : ::testing::Test {
  FakeHost host;
  Link link{host};
  FakeOpener opener{host};
  std::vector<std::string> candidates;
  // The candidate provider reads the member when called, so each test must set candidates before
  // Run.
  InterfaceSearch search{link, opener, [this] { return candidates; }};
  void SetUp() override { link.transport.ReplyTimeout = 500; }
};

// The first port never answers, so its read costs the whole ReplyTimeout before it is closed. The
// second port is then accepted and left open on the link. The progress text advances once from the
// text passed in.
TEST_F(SearchFixture, SilentPortIsSkippedAfterTheTimeOutThenTheBoxIsFound) {
  candidates = {"/dev/ttyACM10", "/dev/ttyACM3"};
  opener.devices["/dev/ttyACM10"] = [](FakePort&) {};  // opens, never answers
  opener.devices["/dev/ttyACM3"] = [](FakePort& p) { Answers(p, "T554-3D v1.07\r"); };
  std::vector<std::string> tried;
  auto attempt = search.Run("Searching for interface", [&](const std::string& n) { tried.push_back(n); });
  EXPECT_EQ(tried, candidates);
  ASSERT_TRUE(attempt.outcome.found);
  EXPECT_EQ(attempt.outcome.portName, "/dev/ttyACM3");
  EXPECT_EQ(attempt.outcome.versionReply, "T554-3D v1.07\r");
  EXPECT_EQ(attempt.progressText, "Searching for interface.....");
  EXPECT_FALSE(attempt.oldVersion);
  EXPECT_EQ(opener.closed, std::vector<std::string>{"/dev/ttyACM10"});
  ASSERT_NE(link.InterfaceHandle(), nullptr);
  EXPECT_EQ(link.InterfaceHandle()->Name(), "/dev/ttyACM3");
  EXPECT_GE(host.slept, 500u);  // the silent port cost one time-out
}

// /dev/gone cannot be opened, so it is never closed either. /dev/modem opens but answers "OK", so
// it is rejected and closed.
TEST_F(SearchFixture, ForeignAnswerAndUnopenablePortsAreSkipped) {
  candidates = {"/dev/gone", "/dev/modem", "/dev/ttyACM0"};
  opener.devices["/dev/modem"] = [](FakePort& p) { Answers(p, "OK\r"); };
  opener.devices["/dev/ttyACM0"] = [](FakePort& p) { Answers(p, "T554-3D 1.00\r"); };
  auto attempt = search.Run("");
  ASSERT_TRUE(attempt.outcome.found);
  EXPECT_EQ(attempt.outcome.portName, "/dev/ttyACM0");
  EXPECT_EQ(opener.opened, candidates);
  EXPECT_EQ(opener.closed, std::vector<std::string>{"/dev/modem"});
}

TEST_F(SearchFixture, NothingAnswersLeavesNoPort) {
  candidates = {"/dev/modem"};
  // A lowercase reply is rejected, no port stays on the link, and the long progress text goes back
  // to the short form.
  opener.devices["/dev/modem"] = [](FakePort& p) { Answers(p, "t554-3d\r"); };  // case matters
  auto attempt = search.Run("Searching for interface.....");
  EXPECT_FALSE(attempt.outcome.found);
  EXPECT_EQ(link.InterfaceHandle(), nullptr);
  EXPECT_EQ(attempt.progressText, "Searching for interface");
}

TEST_F(SearchFixture, OldVersionIsFlagged) {
  candidates = {"/dev/ttyACM0"};
  // The "ver 0.02" reply is still accepted as the interface, but it sets oldVersion.
  opener.devices["/dev/ttyACM0"] = [](FakePort& p) { Answers(p, "T554-3D ver 0.02\r"); };
  auto attempt = search.Run("");
  EXPECT_TRUE(attempt.outcome.found);
  EXPECT_TRUE(attempt.oldVersion);
  EXPECT_EQ(std::string(kOldInterfaceMessage),
            "Old interface version with faulty behaviour! Please return to Norva for reprogramming.");
}

// The order entry records how many closes happened when the candidate opened: 1 means the old port
// was closed first.
TEST_F(SearchFixture, ANewSearchClosesTheOldPortFirst) {
  auto old = std::make_unique<FakePort>(host, "old");
  std::vector<std::string> closed;
  old->onClose = [&](const std::string& n) { closed.push_back(n); };
  link.port = std::move(old);
  candidates = {"/dev/ttyACM0"};
  std::vector<std::string> order;
  opener.devices["/dev/ttyACM0"] = [&](FakePort& p) {
    order.push_back("open after close of " + std::to_string(closed.size()));
    Answers(p, "T554-3D 1.00\r");
  };
  search.Run("");
  EXPECT_EQ(closed, std::vector<std::string>{"old"});
  EXPECT_EQ(order, std::vector<std::string>{"open after close of 1"});
  EXPECT_EQ(link.InterfaceHandle()->Name(), "/dev/ttyACM0");
}

}  // namespace
}  // namespace meridot
