// The two file readers on their own, with any text: what they keep, what
// they report, and that nothing they return points outside a bank.

#include <gtest/gtest.h>

#include <random>

#include "config/UserMemoryFile.h"
#include "diag/ErrorMapFile.h"

namespace meridot {
namespace {

TEST(UserMemoryText, BanksInFileOrderWithTheErrorsBeforeThem) {
  const UserMemoryFileContent c =
      ReadUserMemoryText("Kyrin user memory;a;b;c\r\n5;0;1\r\n5;63;0xFF\r\n6;1;2\r\nbad\r\n5;2;3", 5, 6);
  EXPECT_EQ(c.lines, 6);
  ASSERT_EQ(c.banks.size(), 3u);
  EXPECT_EQ(c.banks[0].bank, 5);
  EXPECT_EQ(c.banks[0].image[0], 1);
  EXPECT_EQ(c.banks[0].image[63], 0xFF);
  EXPECT_EQ(c.banks[1].bank, 6);
  EXPECT_EQ(c.banks[2].bank, 5);
  EXPECT_EQ(c.banks[2].image[0], 0);  // a bank again starts from zeros
  EXPECT_EQ(c.banks[2].image[2], 3);
  const std::string first = "Ignoring data at line 1: Kyrin user memory;a;b;c\r\n";
  EXPECT_EQ(c.banks[0].errorsBefore, first.size());
  EXPECT_EQ(c.banks[1].errorsBefore, c.errors.size());  // "bad" came before bank 6 was finished
  EXPECT_EQ(c.errors, first + "Ignoring data at line 5: bad\r\n");
}

TEST(ErrorMapText, LinesAreCountedAndTheBufferFilled) {
  int calls = 0;
  const ErrorMapFileContent c =
      ReadErrorMapText("Kyrin Error Map;x\r\nPoint;Value\r\n0;-127\r\n511;127\r\n300;0x10\r\n", 8, [&](int n) {
        EXPECT_EQ(n, ++calls);
      });
  EXPECT_EQ(c.lines, 5);
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(c.errors, "");
  EXPECT_EQ(c.buffer[0], -127);
  EXPECT_EQ(c.buffer[511], 127);
  EXPECT_EQ(c.buffer[300], 16);
  // With four banks point 256 is out of range; a buffer of more than eight
  // banks is never asked for.
  EXPECT_EQ(ReadErrorMapText("Kyrin Error Map\r\nPoint;Value\r\n256;1\r\n", 4).errors,
            "Bank number out of allowed range at line 3): 256;1");
  EXPECT_NE(ReadErrorMapText("Kyrin Error Map\r\nPoint;Value\r\n600;1\r\n", 99).errors, "");
}

// Random texts made of the characters that matter (digits, separators,
// quotes, signs, line ends): every bank returned lies in the range, every
// error prefix fits the error text.
TEST(MemoryFileTexts, AnyTextStaysWithinTheBanks) {
  std::mt19937 random(16);
  const std::string alphabet = "0123456789;;;\"-x\r\n\n 0x";
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 2000);
    for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    const UserMemoryFileContent u = ReadUserMemoryText(text, 3, 9);
    std::size_t previous = 0;
    for (const auto& b : u.banks) {
      EXPECT_GE(b.bank, 3);
      EXPECT_LE(b.bank, 9);
      EXPECT_GE(b.errorsBefore, previous);
      EXPECT_LE(b.errorsBefore, u.errors.size());
      previous = b.errorsBefore;
    }
    const ErrorMapFileContent m = ReadErrorMapText("Kyrin Error Map\r\nPoint;Value\r\n" + text, 4);
    for (std::size_t p = 256; p < m.buffer.size(); ++p) EXPECT_EQ(m.buffer[p], 0);
  }
}

}  // namespace
}  // namespace meridot
