/*
 * Tests the register commands in three layers. First, the fixed-width text of each command. Next,
 * how ClassifyReadReply, ClassifyWriteReply and ClassifyCommitReply turn a transport result and a
 * reply into ok, an error text and the bytes taken. Then ReadRegisters, WriteRegisterBuffer,
 * SaveToFlash and ReadBank, driven through the fixture's scripted replies, with port->written()
 * recording what was sent. Error texts quote the command and the reply after "\r\nCMD: " and "
 * RCV: ". A final random sweep checks that a read never takes more registers than it asked for.
 */
#include <gtest/gtest.h>

#include <random>

#include "BissFixture.h"
#include "biss/RegisterReplies.h"

namespace meridot {
namespace {

TEST(RegisterCommandFormat, FixedWidthDecimalFields) {
  // A read is R, the count in 2 digits, a colon and the address in 3 digits, e.g. address 0x0C
  // with count 1 gives R01:012.
  EXPECT_EQ(ReadCommand(0x40, 64), "R64:064");
  EXPECT_EQ(ReadCommand(0x0C, 1), "R01:012");
  EXPECT_EQ(ReadCommand(5, 9), "R09:005");
  EXPECT_EQ(ReadCommand(127, 10), "R10:127");
  // A write sends the value first: address 0x49 with value 0x63 gives Ws099:073.
  EXPECT_EQ(WriteCommand(0x40, 0), "Ws000:064");
  EXPECT_EQ(WriteCommand(0x49, 0x63), "Ws099:073");
  EXPECT_EQ(WriteCommand(3, 255), "Ws255:003");
  // A buffer byte is the index in 2 digits, then the value in 3.
  EXPECT_EQ(BufferByteCommand(0, 7), "Wbf00:007");
  EXPECT_EQ(BufferByteCommand(63, 200), "Wbf63:200");
  // Commit takes the address, then the count, but sends the count first: (72, 64) gives Wcn64:072.
  EXPECT_EQ(CommitCommand(0, 3), "Wcn03:000");
  EXPECT_EQ(CommitCommand(72, 64), "Wcn64:072");
}

// Repeats a pair, e.g. Digits(3, "AB") is ABABAB, to build 2 * count hex digits.
std::string Digits(int count, const std::string& pair) {
  std::string s;
  for (int i = 0; i < count; ++i) s += pair;
  return s;
}

struct ReadCase {
  const char* name;
  uint8_t count;
  // A negative result makes the classifier report USB Comm Err with that number, whatever the
  // reply.
  int32_t result;
  std::string reply;
  bool ok;
  std::optional<std::string> text;  // nullopt: the text is left as it was
  // Number of registers the outcome must accept.
  int taken;
  uint8_t first;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadReplyTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadReplyTable, ClassifiesAsTheBoxMeansIt) {
  const ReadCase& c = GetParam();
  // Address 0 makes the quoted command R<count>:000, matching kCmd1, kCmd3 and kCmd64.
  const std::string command = ReadCommand(0x00, c.count);
  const ReadReplyOutcome out = ClassifyReadReply(command, c.count, c.result, c.reply);
  EXPECT_EQ(out.ok, c.ok);
  EXPECT_EQ(out.errorText, c.text);
  EXPECT_EQ(out.taken, c.taken);
  EXPECT_EQ(out.bytes[0], c.first);
  // Bytes past those taken must stay zero, so a partial read leaves no stale data.
  for (int i = out.taken; i < 64; ++i) ASSERT_EQ(out.bytes[i], 0) << i;
}

// The text the classifier puts between its message and the reply it quotes.
const std::string kCmd1 = "\r\nCMD: R01:000 RCV: ";
const std::string kCmd3 = "\r\nCMD: R03:000 RCV: ";
const std::string kCmd64 = "\r\nCMD: R64:000 RCV: ";

// Per the table, 0:00: followed by exactly 2 * count hex digits is success, with blanks, line ends
// and lower case accepted. Error, 3: and 2: are box errors. 1:NN: is end of bank with NN registers
// read: ok only when 0 < NN <= count and all 2 * count digits are present. Any other leading code
// of the right length leaves the text as it was.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReadReplyTable,
    ::testing::Values(
        ReadCase{"Success", 1, 0, "0:00:7F\r", true, "", 1, 0x7F},
        ReadCase{"SuccessTrimmed", 1, 0, " 0:00:a5 \r\n", true, "", 1, 0xA5},
        ReadCase{"TimeOut", 1, -1, "0:00:", false, "USB Comm Err -1", 0, 0},
        ReadCase{"NoInterface", 1, -3, "", false, "USB Comm Err -3", 0, 0},
        ReadCase{"WriteFailed", 1, -1005, "", false, "USB Comm Err -1005", 0, 0},
        ReadCase{"BoxError", 1, 0, "Error: syntax\r", false, "Error" + kCmd1 + "Error: syntax", 0, 0},
        ReadCase{"BissTimeout", 1, 0, "3:\r", false, "BiSS Timeout" + kCmd1 + "3:", 0, 0},
        ReadCase{"AddressOrLength", 1, 0, "2:\r", false, "Address > 127 or DataLength > 64" + kCmd1 + "2:", 0, 0},
        ReadCase{"EndOfBankNothingRead", 64, 0, "1:00:\r", false,
                 "End of bank reached" + kCmd64 + "1:00:\r\nNo data read", 0, 0},
        ReadCase{"EndOfBankTwoOfThree", 3, 0, "1:02:AABBCC\r", true, "End of bank reached" + kCmd3 + "1:02:AABBCC",
                 2, 0xAA},
        ReadCase{"EndOfBankCountAboveRequest", 64, 0, "1:99:" + Digits(64, "AB") + "\r", false,
                 "End of bank reached" + kCmd64 + "1:99:" + Digits(64, "AB"), 0, 0},
        ReadCase{"EndOfBankNotANumber", 3, 0, "1:x1:AABBCC\r", false, "End of bank reached" + kCmd3 + "1:x1:AABBCC",
                 0, 0},
        ReadCase{"EndOfBankShortReply", 3, 0, "1:02:AABB\r", false,
                 "Not enough data received back" + kCmd3 + "1:02:AABB", 0, 0},
        ReadCase{"OneShort", 1, 0, "0:00:7\r", false, "Not enough data received back" + kCmd1 + "0:00:7", 0, 0},
        ReadCase{"OneLong", 1, 0, "0:00:7FF\r", false, "Not enough data received back" + kCmd1 + "0:00:7FF", 0, 0},
        ReadCase{"NotHexadecimal", 3, 0, "0:00:7F0G11\r", false,
                 "Received data is not hexadecimal" + kCmd3 + "0:00:7F0G11", 0, 0},
        ReadCase{"RightLengthUnknownShape", 1, 0, "5:00:7F\r", false, std::nullopt, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// 5 characters of 0:00: plus 128 hex digits make 133; one digit fewer fails.
TEST(ReadReply, SixtyFourRegistersNeedExactly133Characters) {
  const std::string body = Digits(64, "01");
  EXPECT_TRUE(ClassifyReadReply("R64:064", 64, 0, "0:00:" + body + "\r").ok);
  EXPECT_FALSE(ClassifyReadReply("R64:064", 64, 0, "0:00:" + body.substr(1) + "\r").ok);
}

struct WriteCase {
  const char* name;
  int32_t result;
  std::string reply;
  bool ok;
  // Expected error text, empty on success.
  std::string text;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class WriteReplyTable : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteReplyTable, Classifies) {
  const WriteCase& c = GetParam();
  const auto out = ClassifyWriteReply("Ws000:064", c.result, c.reply);
  EXPECT_EQ(out.ok, c.ok);
  EXPECT_EQ(out.errorText, c.text);
}

const std::string kWs = "\r\nCMD: Ws000:064 RCV: ";

// Write codes: 0 is ok, 3 a BiSS timeout, 2 a bad address and 1 not writable (a leading blank is
// trimmed); anything else is an unexpected result.
INSTANTIATE_TEST_SUITE_P(Replies, WriteReplyTable,
                         ::testing::Values(WriteCase{"Success", 0, "0\r", true, ""},
                                           WriteCase{"TimeOut", -1, "", false, "USB Comm Err -1"},
                                           WriteCase{"BissTimeout", 0, "3\r", false, "BiSS Timeout" + kWs + "3"},
                                           WriteCase{"Address", 0, "2\r", false, "Address > 127" + kWs + "2"},
                                           WriteCase{"NotWritable", 0, " 1\r", false, "Non-writable address" + kWs + "1"},
                                           WriteCase{"Unexpected", 0, "7\r", false, "Unexpected result" + kWs + "7"}),
                         [](const auto& info) { return std::string(info.param.name); });

class CommitReplyTable : public ::testing::TestWithParam<WriteCase> {};

TEST_P(CommitReplyTable, Classifies) {
  const WriteCase& c = GetParam();
  const auto out = ClassifyCommitReply("Wcn03:000", c.result, c.reply);
  EXPECT_EQ(out.ok, c.ok);
  // A nullopt error text means the previous one is kept; <kept> stands for that in the table.
  EXPECT_EQ(out.errorText.value_or("<kept>"), c.text);
}

const std::string kWcn = "\r\nCMD: Wcn03:000 RCV: ";

// Commit codes differ from write codes: 4 is the BiSS timeout and 3 a bad length. 0:00 is success,
// while another 0: reply fails and keeps the old text.
INSTANTIATE_TEST_SUITE_P(
    Replies, CommitReplyTable,
    ::testing::Values(WriteCase{"Success", 0, "0:00\r", true, ""},
                      WriteCase{"TimeOut", -1, "", false, "USB Comm Err -1"},
                      // The box's timeout text has no blank before "RCV: ".
                      WriteCase{"BissTimeout", 0, "4\r", false, "BiSS Timeout\r\nCMD: Wcn03:000RCV: 4"},
                      WriteCase{"Length", 0, "3\r", false, "Address > 127 or Data len > 64 or 0" + kWcn + "3"},
                      WriteCase{"Crc", 0, "2\r", false, "CRC error or incorrect Data len" + kWcn + "2"},
                      WriteCase{"NotWritable", 0, "1\r", false, "Non-writable address or bank end" + kWcn + "1"},
                      WriteCase{"OtherReply", 0, "0:01\r", false, "<kept>"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- through the access layer ----------------------------------------------

using RegisterAccess = BissFixture;

TEST_F(RegisterAccess, ReadFillsTheBufferAndClearsTheErrorText) {
  // Pre-filling with 0xEE shows that the read zeroes every byte it does not fill.
  layer.RegisterBuffer.fill(0xEE);
  layer.BissErrorText = "old";
  replies["R01:012"] = "0:00:7F\r";
  ASSERT_TRUE(layer.ReadRegisters(0x0C, 1));
  EXPECT_EQ(port->written(), std::vector<std::string>{"R01:012"});
  EXPECT_EQ(layer.RegisterBuffer[0], 0x7F);
  for (int i = 1; i < 64; ++i) ASSERT_EQ(layer.RegisterBuffer[i], 0);
  EXPECT_EQ(layer.BissErrorText, "");
  // Register reads report their transport result through Position.ErrComm too.
  EXPECT_EQ(layer.Position.ErrComm, 0);
}

TEST_F(RegisterAccess, FailedReadLeavesZerosAndTheTransportResult) {
  layer.RegisterBuffer.fill(0xEE);
  ASSERT_FALSE(layer.ReadRegisters(0x40, 64));  // nobody answers
  // With no scripted reply the fixture's port gives -1, which sets both the text and ErrComm.
  EXPECT_EQ(layer.BissErrorText, "USB Comm Err -1");
  EXPECT_EQ(layer.Position.ErrComm, -1);
  // A failed read zeroes the whole buffer.
  EXPECT_EQ(layer.RegisterBuffer, TBiSS_bank{});
}

TEST_F(RegisterAccess, EndOfBankCountAboveTheRequestNeverWritesPastTheBuffer) {
  layer.RegisterWriteBuffer.fill(0x5A);  // lies right behind RegisterBuffer
  // Claims 99 registers read for a request of 64.
  replies["R64:000"] = "1:99:" + Digits(64, "FF") + "\r";
  EXPECT_FALSE(layer.ReadRegisters(0x00, 64));
  EXPECT_EQ(layer.RegisterBuffer, TBiSS_bank{});
  for (uint8_t b : layer.RegisterWriteBuffer) ASSERT_EQ(b, 0x5A);
  // The first 19 characters are the message before the quoted command.
  EXPECT_EQ(layer.BissErrorText.substr(0, 19), "End of bank reached");
}

TEST_F(RegisterAccess, CountsOutsideOneToSixtyFourAreRefusedWithoutSending) {
  // 0 and 65 fall outside 1..64.
  EXPECT_FALSE(layer.ReadRegisters(0, 0));
  EXPECT_FALSE(layer.ReadRegisters(0, 65));
  EXPECT_FALSE(layer.WriteRegisterBuffer(0, 65));
  EXPECT_TRUE(port->written().empty());
  // Nothing goes out, yet an error text is set.
  EXPECT_FALSE(layer.BissErrorText.empty());
}

TEST_F(RegisterAccess, UnknownReplyShapeKeepsThePreviousText) {
  layer.BissErrorText = "earlier failure";
  // 5: is a code the classifier does not know; with the right length, the text is left alone.
  replies["R01:000"] = "5:00:7F\r";
  EXPECT_FALSE(layer.ReadRegisters(0, 1));
  EXPECT_EQ(layer.BissErrorText, "earlier failure");
}

TEST_F(RegisterAccess, BufferedWriteSendsEachByteThenCommits) {
  layer.RegisterWriteBuffer[0] = 11;
  layer.RegisterWriteBuffer[1] = 22;
  layer.RegisterWriteBuffer[2] = 233;
  // Each byte goes out as Wbf<index>:<value>, then Wcn03:000 commits the 3 bytes at address 0.
  replies = {{"Wbf00:011", "0\r"}, {"Wbf01:022", "0\r"}, {"Wbf02:233", "0\r"}, {"Wcn03:000", "0:00\r"}};
  layer.BissErrorText = "old";
  ASSERT_TRUE(layer.WriteRegisterBuffer(0, 3));
  EXPECT_EQ(port->written(), (std::vector<std::string>{"Wbf00:011", "Wbf01:022", "Wbf02:233", "Wcn03:000"}));
  EXPECT_EQ(layer.BissErrorText, "");
}

TEST_F(RegisterAccess, RefusedBufferByteStopsBeforeTheCommit) {
  layer.RegisterWriteBuffer[1] = 22;
  replies = {{"Wbf00:000", "0\r"}, {"Wbf01:022", "1\r"}, {"Wbf02:000", "0\r"}, {"Wcn03:000", "0:00\r"}};
  ASSERT_FALSE(layer.WriteRegisterBuffer(0, 3));
  // Sending stops at the refused byte, so neither byte 2 nor the commit goes out.
  EXPECT_EQ(port->written(), (std::vector<std::string>{"Wbf00:000", "Wbf01:022"}));
  // Here the quoted reply keeps its carriage return, unlike the read and write texts.
  EXPECT_EQ(layer.BissErrorText, "Buffer write error (idx > 63 or data > 255)\r\nCMD: Wbf01:022 RCV: 1\r");
}

TEST_F(RegisterAccess, BufferByteTimeOutAndOddReply) {
  layer.BissErrorText = "before";
  // 9 is an unknown reply: the call fails and leaves the text alone.
  replies = {{"Wbf00:000", "9\r"}};
  EXPECT_FALSE(layer.WriteRegisterBuffer(0, 1));
  EXPECT_EQ(layer.BissErrorText, "before");
  replies.clear();
  // No reply gives the transport result -1.
  EXPECT_FALSE(layer.WriteRegisterBuffer(0, 1));
  EXPECT_EQ(layer.BissErrorText, "USB Comm Err -1");
}

TEST_F(RegisterAccess, SaveToFlashWritesKeyThenCommand) {
  // 180 goes to register 72, then the argument 0x63 = 99 goes to register 73.
  replies = {{"Ws180:072", "0\r"}, {"Ws099:073", "0\r"}};
  ASSERT_TRUE(layer.SaveToFlash(0x63));
  EXPECT_EQ(port->written(), (std::vector<std::string>{"Ws180:072", "Ws099:073"}));
}

TEST_F(RegisterAccess, SaveToFlashStopsAtARefusedKey) {
  replies = {{"Ws180:072", "1\r"}, {"Ws099:073", "0\r"}};
  ASSERT_FALSE(layer.SaveToFlash(0x63));
  // A refused key stops the second write.
  EXPECT_EQ(port->written(), std::vector<std::string>{"Ws180:072"});
  EXPECT_EQ(layer.BissErrorText, "Non-writable address\r\nCMD: Ws180:072 RCV: 1");
}

TEST_F(RegisterAccess, ReadBankSelectsThenReads) {
  // Bank 5 is selected by writing 5 to register 0x40, then all 64 registers are read from address
  // 0.
  replies = {{"Ws005:064", "0\r"}, {"R64:000", "0:00:" + Digits(64, "05") + "\r"}};
  ASSERT_TRUE(layer.ReadBank(5));
  EXPECT_EQ(port->written(), (std::vector<std::string>{"Ws005:064", "R64:000"}));
  // The last byte shows that all 64 were taken.
  EXPECT_EQ(layer.RegisterBuffer[63], 5);
}

TEST_F(RegisterAccess, NoPortGivesMinusThree) {
  // Dropping the port makes each call report -3.
  link.port.reset();
  EXPECT_FALSE(layer.WriteRegister(0x40, 0));
  EXPECT_EQ(layer.BissErrorText, "USB Comm Err -3");
  EXPECT_FALSE(layer.ReadRegisters(0x40, 1));
  EXPECT_EQ(layer.Position.ErrComm, -3);
}

}  // namespace
}  // namespace meridot

namespace meridot {
namespace {

// Replies of every shape and length, including end-of-bank counts of any
// size: the outcome never takes more registers than were asked for.
TEST(ReadReply, RandomRepliesNeverTakeMoreThanAsked) {
  std::mt19937 random(11);
  const std::string alphabet = "0123456789ABCDEFabcdef:1xE\r ";
  for (int n = 0; n < 20000; ++n) {
    // Requests 1 to 64 registers.
    const uint8_t count = static_cast<uint8_t>(1 + random() % 64);
    // Leading code from 0, 1, 2, 3, E or a blank, then a count from 0 to 99.
    std::string reply = std::string(1, "0123E "[random() % 6]) + ":" + std::to_string(random() % 100) + ":";
    // Half the replies carry exactly 2 * count characters after the prefix, the rest 0 to 139.
    const std::size_t length = random() % 2 ? 2u * count : random() % 140;
    for (std::size_t i = 0; i < length; ++i) reply += alphabet[random() % alphabet.size()];
    const ReadReplyOutcome out = ClassifyReadReply(ReadCommand(0, count), count, 0, reply);
    ASSERT_LE(out.taken, count) << reply;
    // An ok outcome must take at least one register, and a failed one none.
    ASSERT_EQ(out.ok, out.taken > 0) << reply;
    for (int i = out.taken; i < 64; ++i) ASSERT_EQ(out.bytes[i], 0) << reply;
  }
}

}  // namespace
}  // namespace meridot
