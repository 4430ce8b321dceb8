// Cutting the terminator-less byte stream into commands.

#include <gtest/gtest.h>

#include "sim/CommandSplitter.h"

namespace meridot::sim {
namespace {

std::string Render(const std::vector<CommandPiece>& pieces) {
  std::string s;
  for (const auto& p : pieces) s += (p.valid ? "[" : "<") + p.text + (p.valid ? "]" : ">");
  return s;
}

TEST(Splitter, ByteByByteAndWholeGiveTheSameCommands) {
  const std::string stream = "vR64:064Ws180:072Wbf00:007Wcn01:000M044rFNeibts";
  const std::string expected =
      "[v][R64:064][Ws180:072][Wbf00:007][Wcn01:000][M04][4][r][F][N][e][i][b][t][s]";
  CommandSplitter whole;
  EXPECT_EQ(Render(whole.Feed(stream)), expected);
  CommandSplitter bytes;
  std::string out;
  for (char c : stream) out += Render(bytes.Feed(std::string(1, c)));
  EXPECT_EQ(out, expected);
  EXPECT_FALSE(bytes.Pending());
}

TEST(Splitter, BrokenCommandsAreRefusedAndParsingResumes) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"x", "<x>"},
      {"R1xv", "<R1x>[v]"},           // the breaking byte starts nothing: one refusal
      {"R0vR01:066", "<R0>[v][R01:066]"},  // the breaking byte starts the next command
      {"Wx", "<Wx>"},
      {"xyz4", "<xyz>[4]"},           // a run of stray bytes is refused once
      {"v\r\n4", "[v][4]"},           // line ends between commands are ignored
      {"M9", ""},                     // incomplete: waits for more
  };
  for (const auto& c : cases) {
    CommandSplitter s;
    EXPECT_EQ(Render(s.Feed(c.in)), c.out) << c.in;
  }
  CommandSplitter s;
  s.Feed("Ws12");
  EXPECT_TRUE(s.Pending());
  EXPECT_EQ(Render(s.Flush()), "<Ws12>");
  EXPECT_FALSE(s.Pending());
}

}  // namespace
}  // namespace meridot::sim
