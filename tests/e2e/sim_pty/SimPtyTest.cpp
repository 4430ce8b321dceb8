// meridot-sim as a separate program: a real serial client on its link,
// control lines on its standard input.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "SimOnPty.h"
#include "link/PosixSerialPort.h"
#include "link/Transport.h"
#include "tools/StdHost.h"

namespace {

using meridot::testing::SimOnPty;

// lstat looks at the link itself, so a link whose target pty is gone still counts as existing.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Waits (at most 10 s) until the link is present or gone.
bool WaitLink(const std::string& path, bool present) {
  // 1000 polls of 10 ms give the 10 s bound.
  for (int i = 0; i < 1000; ++i) {
    if (Exists(path) == present) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The process id keeps separate runs from sharing a link path, and the tag keeps the tests within
// one run apart.
std::string LinkPath(const char* tag) {
  return "/tmp/meridot-sim-test-" + std::to_string(getpid()) + "-" + tag;
}

TEST(SimPty, ServesASerialClientOnItsLink) {
  const std::string link = LinkPath("serve");
  SimOnPty sim({"--encoder", "kyrin2", "--link", link});
  ASSERT_TRUE(sim.Started());
  const std::string pty = sim.path();
  // rfind(..., 0) == 0 is a prefix test: the simulator's pty path must start with /dev/pts/.
  EXPECT_EQ(pty.rfind("/dev/pts/", 0), 0u) << pty;
  ASSERT_TRUE(WaitLink(link, true));

  meridot::StdHost host;
  meridot::Transport transport(host);
  transport.ReplyTimeout = 2000;
  std::string error;
  auto port = meridot::PosixSerialPort::Open(link, &error);
  ASSERT_NE(port, nullptr) << error;
  std::string reply;
  ASSERT_EQ(transport.SendCommand(port.get(), "v", 0, reply), 0);
  // The version reply is checked only by its prefix.
  EXPECT_EQ(reply.rfind("T554-3D", 0), 0u);
  ASSERT_EQ(transport.SendCommand(port.get(), "4", 0, reply), 0);
  // A position frame reply is 17 characters, as in the other tests.
  EXPECT_EQ(reply.size(), 17u);
  ASSERT_EQ(transport.SendCommand(port.get(), "R01:066", 0, reply), 0);
  EXPECT_EQ(reply, "0:00:62\r");

  // A command that arrives in two pieces is answered once, whole.
  ASSERT_EQ(port->Write("R0"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(transport.SendCommand(port.get(), "1:067", 0, reply), 0);
  EXPECT_EQ(reply, "0:00:23\r");

  // Control lines change the world while it serves.
  ASSERT_TRUE(sim.Control("fault timeout 1"));
  // While "fault timeout 1" is set, a position command answers with TIMEOUT text; setting it back
  // to 0 restores the 17-character frame.
  ASSERT_EQ(transport.SendCommand(port.get(), "4", 0, reply), 0);
  EXPECT_NE(reply.find("TIMEOUT"), std::string::npos);
  ASSERT_TRUE(sim.Control("fault timeout 0"));
  ASSERT_EQ(transport.SendCommand(port.get(), "4", 0, reply), 0);
  EXPECT_EQ(reply.size(), 17u);

  // quit must make the simulator exit with status 0 and remove its link.
  ASSERT_TRUE(sim.Control("quit"));
  EXPECT_EQ(sim.Wait(), 0);
  EXPECT_FALSE(Exists(link));
}

TEST(SimPty, UnplugMakesTheNextWriteFailAndReplugComesBackAtTheSamePath) {
  const std::string link = LinkPath("unplug");
  SimOnPty sim({"--encoder", "halgo", "--link", link, "--noise", "2"});
  ASSERT_TRUE(sim.Started());
  ASSERT_FALSE(sim.path().empty());
  ASSERT_TRUE(WaitLink(link, true));
  meridot::StdHost host;
  meridot::Transport transport(host);
  transport.ReplyTimeout = 2000;
  auto port = meridot::PosixSerialPort::Open(link);
  ASSERT_NE(port, nullptr);
  std::string reply;
  ASSERT_EQ(transport.SendCommand(port.get(), "v", 0, reply), 0);

  ASSERT_TRUE(sim.Control("unplug"));
  ASSERT_TRUE(WaitLink(link, false));
  // After unplug, a send on the old descriptor must return less than -1.
  EXPECT_LT(transport.SendCommand(port.get(), "v", 0, reply), -1);
  // The old port is closed before replug, and a fresh Open on the same link path must reach the
  // new pty.
  port.reset();

  ASSERT_TRUE(sim.Control("replug"));
  EXPECT_FALSE(sim.Line().empty());  // the new pty's path
  ASSERT_TRUE(WaitLink(link, true));
  port = meridot::PosixSerialPort::Open(link);
  ASSERT_NE(port, nullptr);
  ASSERT_EQ(transport.SendCommand(port.get(), "v", 0, reply), 0);
  EXPECT_EQ(reply.rfind("T554-3D", 0), 0u);
}

TEST(SimPty, RefusesToReplaceAFileThatIsNotALink) {
  const std::string path = LinkPath("file");
  {
    // A four-byte regular file stands where the link would go.
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "keep", 4), 4);
    close(fd);
  }
  SimOnPty sim({"--link", path});
  // The simulator must exit with status 1 and leave the file a regular file of the same size. The
  // test removes the file itself.
  EXPECT_EQ(sim.Wait(), 1);
  struct stat st;
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_size, 4);
  unlink(path.c_str());
}

TEST(SimPty, ListNamesEveryProfileAndUnknownEncoderIsRefused) {
  SimOnPty list({"--list"});
  // With --list, path() returns the first output line, so it is taken as the first name. An empty
  // Line() ends the list.
  std::vector<std::string> names{list.path()};  // the first line
  for (std::string l; !(l = list.Line()).empty();) names.push_back(l);
  EXPECT_EQ(list.Wait(), 0);
  for (const char* n : {"kyrin2-old", "kyrin2", "kyrin4", "halgo", "halgo-bbm4", "tavo", "brenna", "fw4",
                        "sorel-rotary", "sorel-linear", "foreign", "none"})
    EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
  // An unknown encoder name must exit with status 2.
  SimOnPty bad({"--encoder", "nonesuch"});
  EXPECT_EQ(bad.Wait(), 2);
}

}  // namespace
