// The control lines and options of meridot-sim, applied to an in-process box.

#include "SimFixture.h"
#include "sim/ControlLine.h"

namespace meridot::sim::testing {
namespace {

// SimFixture supplies the box, Cmd and Read used below.
class Control : public SimFixture {};

// Each line is applied in order to the same box, so every fault set here is cleared or used up
// before the later checks.
TEST_F(Control, LinesChangeTheBox) {
  EXPECT_TRUE(ApplyControlLine("status 4001", *box, nullptr).ok);
  EXPECT_EQ(box->encoder()->ForcedStatus(), 0x4001u);
  EXPECT_TRUE(ApplyControlLine("status 0x0", *box, nullptr).ok);
  EXPECT_EQ(box->encoder()->ForcedStatus(), 0u);
  EXPECT_TRUE(ApplyControlLine("rpm 120", *box, nullptr).ok);
  EXPECT_EQ(box->encoder()->motion().Speed(), 120);
  EXPECT_TRUE(ApplyControlLine("fault noreply 1", *box, nullptr).ok);
  EXPECT_EQ(Cmd("v"), "");
  EXPECT_TRUE(ApplyControlLine("fault clear", *box, nullptr).ok);
  // "once 2" makes the next two position commands answer TIMEOUT; the third gets a normal
  // 17-character frame.
  EXPECT_TRUE(ApplyControlLine("fault timeout once 2", *box, nullptr).ok);
  EXPECT_EQ(Cmd("4"), "TIMEOUT\r");
  EXPECT_EQ(Cmd("4"), "TIMEOUT\r");
  EXPECT_EQ(Cmd("4").size(), 17u);
  EXPECT_TRUE(ApplyControlLine("unplug", *box, nullptr).ok);
  EXPECT_FALSE(box->Plugged());
  EXPECT_TRUE(ApplyControlLine("replug", *box, nullptr).ok);
  EXPECT_TRUE(box->Plugged());
  EXPECT_TRUE(ApplyControlLine("signal 0.3", *box, nullptr).ok);
  // signal 0.3 must set bit 6 of the second byte read at 0x4A.
  EXPECT_TRUE(Read(0x4A, 2).at(1) & (1 << 6));  // signal low
  EXPECT_TRUE(ApplyControlLine("temp 71", *box, nullptr).ok);
  EXPECT_EQ(Read(0x4C, 2), (std::vector<int>{0, 71}));
  EXPECT_TRUE(ApplyControlLine("quit", *box, nullptr).quit);
  // An empty line is accepted.
  EXPECT_TRUE(ApplyControlLine("", *box, nullptr).ok);
}

TEST_F(Control, BadLinesAreRefusedWithAReason) {
  // Each line must be rejected with a non-empty message and without quit. They cover an unknown
  // fault name, crc given 2, non-numeric values, a negative signal and an unknown command.
  for (const char* line : {"fault nosuch 1", "fault crc 2", "fault crc x", "status zz", "rpm fast", "signal -1", "dance"}) {
    const auto r = ApplyControlLine(line, *box, nullptr);
    EXPECT_FALSE(r.ok) << line;
    EXPECT_FALSE(r.message.empty()) << line;
    EXPECT_FALSE(r.quit);
  }
}

TEST_F(Control, OptionsParse) {
  SimOptions o;
  std::string error;
  // --fault may be repeated. Settings are kept as text and applied to a box later with
  // ApplyFaultSetting; e.g. crc=0.5 gives a crc rate of 0.5.
  ASSERT_TRUE(ParseSimOptions({"--encoder", "halgo", "--link", "/tmp/x", "--rpm", "30", "--seed", "9", "--fault",
                               "crc=0.5", "--fault", "bankrefuse=3"},
                              o, error))
      << error;
  EXPECT_EQ(o.encoder, "halgo");
  EXPECT_EQ(o.link, "/tmp/x");
  EXPECT_TRUE(o.rpmGiven);
  EXPECT_EQ(o.seed, 9u);
  ASSERT_EQ(o.faults.size(), 2u);
  EXPECT_TRUE(ApplyFaultSetting(o.faults[0], *box, error));
  EXPECT_DOUBLE_EQ(box->faults().Rate(Fault::Crc), 0.5);
  EXPECT_TRUE(ApplyFaultSetting(o.faults[1], *box, error));
  // A setting without "=value" is refused.
  EXPECT_FALSE(ApplyFaultSetting("crc", *box, error));
  // A missing value, a non-numeric value and an unknown option each fail to parse.
  EXPECT_FALSE(ParseSimOptions({"--seed"}, o, error));
  EXPECT_FALSE(ParseSimOptions({"--rpm", "abc"}, o, error));
  EXPECT_FALSE(ParseSimOptions({"--bogus"}, o, error));
}

}  // namespace
}  // namespace meridot::sim::testing
