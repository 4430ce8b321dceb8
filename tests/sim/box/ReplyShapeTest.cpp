// The reply of every box command and every error case of the register
// commands, as a client sees the bytes.

#include <regex>

#include "SimFixture.h"

namespace meridot::sim::testing {
namespace {

class ReplyShape : public SimFixture {};

TEST_F(ReplyShape, EveryCommandAnswersInItsGrammar) {
  struct Case {
    const char* command;
    const char* pattern;  // whole reply, carriage return included
  };
  const Case cases[] = {
      {"v", "T554-3D[^\r]*\r"},
      {"r", "[^\r]+\r"},
      {"e", "[^\r]+\r"},
      {"i", "84:20[^\r]*\r"},
      {"m", "[^\r]+\r"},
      {"b", "[^\r]+\r"},
      {"t", "[^\r]+\r"},
      {"s", "[^\r]+\r"},
      {"M12", "[^\r]+\r"},
      {"4", "[0-9A-F]{16}\r"},
      {"R01:066", "0:00:62\r"},
      {"R64:064", "0:00:[0-9A-F]{128}\r"},
      {"Ws003:064", "0[^\r]*\r"},
      {"Wbf00:007", "0[^\r]*\r"},
      {"Wcn01:000", "1[^\r]*\r"},  // bank 3 register 0 of a Kyrin-2 is read-only
      {"x", "Error[^\r]*\r"},
      {"R1x", "Error[^\r]*\r"},
      {"N", "[^\r]+\r"},
      {"F", "[^\r]+\r"},
  };
  for (const auto& c : cases) {
    const std::string reply = Cmd(c.command);
    EXPECT_TRUE(std::regex_match(reply, std::regex(c.pattern))) << c.command << " -> " << reply;
  }
}

TEST_F(ReplyShape, RegisterCommandFailuresBeginWithTheirDigit) {
  struct Case {
    const char* command;
    const char* begins;
  };
  const Case cases[] = {
      {"R01:128", "2"},        // address above 127
      {"R65:000", "2"},        // length above 64
      {"R00:000", "2"},        // length 0
      {"Ws001:128", "2"},      // address above 127
      {"Ws001:065", "1"},      // a direct register that takes no writes
      {"Ws300:064", "Error"},  // a value no byte holds
      {"Wbf64:001", "1"},      // index above 63
      {"Wbf00:256", "1"},      // value above 255
      {"Wcn00:000", "3"},      // length 0
      {"Wcn65:000", "3"},      // length above 64
      {"Wcn01:128", "3"},      // address above 127
      {"Wcn02:000", "2"},      // more bytes than the buffer was given
  };
  for (const auto& c : cases) {
    const std::string reply = Cmd(c.command);
    EXPECT_EQ(reply.rfind(c.begins, 0), 0u) << c.command << " -> " << reply;
    EXPECT_EQ(reply.back(), '\r') << c.command;
  }
}

TEST_F(ReplyShape, ReadPastTheEndOfABankReturnsWhatItRead) {
  // 0x3C..0x3F of bank 0: four registers of the eight asked for.
  const std::string r = Cmd("R08:060");
  ASSERT_EQ(r.substr(0, 5), "1:04:");
  EXPECT_EQ(r.size(), 5u + 8 + 1);
  // Direct registers end at 0x7F.
  EXPECT_EQ(Cmd("R04:126").substr(0, 5), "1:02:");
}

TEST_F(ReplyShape, BufferedWritePastTheBankEndIsRefused) {
  Write(0x40, 0);
  for (int i = 0; i < 4; ++i) Cmd("Wbf" + Num(i, 2) + ":000");
  EXPECT_EQ(Cmd("Wcn04:062").substr(0, 1), "1");
  EXPECT_EQ(Cmd("Wcn04:000").substr(0, 4), "0:00");
}

TEST_F(ReplyShape, SilentEncoderGivesBissTimeouts) {
  Cmd("F");
  EXPECT_NE(Cmd("4").find("TIMEOUT"), std::string::npos);
  EXPECT_EQ(Cmd("R01:066").substr(0, 1), "3");
  EXPECT_EQ(Cmd("Ws000:064").substr(0, 1), "3");
  Cmd("Wbf00:000");
  EXPECT_EQ(Cmd("Wcn01:064").substr(0, 1), "4");
  EXPECT_NE(Cmd("i").rfind("84:20", 0), 0u);
  // Supply back: silent for the power-up delay, then answering.
  Cmd("N");
  EXPECT_NE(Cmd("4").find("TIMEOUT"), std::string::npos);
  host.Advance(200);
  EXPECT_EQ(Cmd("4").size(), 17u);
  EXPECT_EQ(Cmd("i").rfind("84:20", 0), 0u);
}

TEST_F(ReplyShape, NoEncoderAtAll) {
  Use("none");
  EXPECT_EQ(Cmd("v").rfind("T554-3D", 0), 0u);
  EXPECT_NE(Cmd("4").find("TIMEOUT"), std::string::npos);
  EXPECT_EQ(Cmd("R01:066").substr(0, 1), "3");
}

TEST_F(ReplyShape, OldBoxNamesVersion002) {
  box->SetOldVersion(true);
  const std::string v = Cmd("v");
  EXPECT_EQ(v.rfind("T554-3D", 0), 0u);
  EXPECT_NE(v.find("0.02"), std::string::npos);
}

TEST_F(ReplyShape, SeveralCommandsInOneWriteAreAnsweredInTurn) {
  EXPECT_EQ(Cmd("R01:066R01:067"), "0:00:62\r0:00:23\r");
  // A broken command is refused and the byte that broke it starts the next.
  const std::string r = Cmd("R0vR01:066");
  EXPECT_EQ(r.rfind("Error", 0), 0u);
  EXPECT_NE(r.find("T554-3D"), std::string::npos);
  EXPECT_NE(r.find("0:00:62\r"), std::string::npos);
}

TEST_F(ReplyShape, ClockCodeIsRemembered) {
  Cmd("M07");
  EXPECT_EQ(box->ClockCode(), 7);
  EXPECT_EQ(Cmd("M32").rfind("Error", 0), 0u);
  EXPECT_EQ(box->ClockCode(), 7);
}

TEST_F(ReplyShape, UnpluggedBoxAnswersNothing) {
  box->Unplug();
  EXPECT_FALSE(box->Plugged());
  EXPECT_EQ(Cmd("v"), "");
  box->Replug();
  EXPECT_EQ(Cmd("v").rfind("T554-3D", 0), 0u);
}

}  // namespace
}  // namespace meridot::sim::testing

namespace meridot::sim::testing {
namespace {

TEST_F(ReplyShape, AnswerRefusesWhatIsNotOneWholeCommand) {
  for (const char* bad : {"", "W", "Ws", "R01", "vv", "M1", "Wcn01:0000"})
    EXPECT_EQ(box->Answer(bad).rfind("Error", 0), 0u) << bad;
  EXPECT_EQ(box->Answer("R01:066"), "0:00:62\r");
}

}  // namespace
}  // namespace meridot::sim::testing
