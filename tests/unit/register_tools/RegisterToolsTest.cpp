/*
 * Tests the register tools: parsing and writing a register edit, reading one 64-byte bank into a
 * grid, the CSV bank dump and the identification copy text. All of them run against an in-memory
 * RegisterDevice that answers the "R" read and "Ws" write commands. The fixture's FakePort passes
 * every command the link sends to RegisterDevice::Answer and feeds the reply straight back, so a
 * test can check both the commands sent and what the tools made of the replies. Each byte is
 * seeded to a known value: bank b, address a holds b+a, and direct register a (for a>0) holds 200
 * + a%50. Setting silent makes every reply empty, which the tools report as "Error (USB Comm Err
 * -1)".
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "FakeHost.h"
#include "FakePort.h"
#include "biss/BankDump.h"
#include "biss/RegisterPage.h"

namespace meridot {
namespace {

// A minimal register device behind the box: banks of 64 bytes selected
// through 0x40, direct registers 0x40..0x7F, the "R" and "Ws" commands.
struct RegisterDevice {
  // Keyed by bank number. The fixture seeds banks 0 to 127; operator[] in Get creates a
  // zero-filled bank for any other selected number.
  std::map<int, std::array<uint8_t, 64>> banks;
  // Registers 0x40..0x7F at index address-64. Index 0 is the bank-select register, so it also
  // decides which bank Get reads below address 64.
  std::array<uint8_t, 64> direct{};
  // A select write of a value at or above this leaves refuseFrom-1 selected. With refuseFrom 3,
  // writing 3 leaves 2 selected. The default of 1000 is above any byte, so every select takes
  // effect.
  int refuseFrom = 1000;  // banks from here on do not take effect
  bool silent = false;
  // Only the accepted "Ws" commands, in the order they arrived; reads are not recorded here.
  std::vector<std::string> writes;

  // Example: with bank 5 selected, address 12 gives 5+12 = 17 and address 65 gives direct[1] =
  // 201.
  uint8_t Get(int address) {
    if (address >= 64) return direct[static_cast<std::size_t>(address - 64)];
    return banks[direct[0]][static_cast<std::size_t>(address)];
  }
  // A read "R<count>:<address>" (both decimal) is answered with "0:00:" followed by count bytes as
  // two hex digits each, then CR. With bank 5 selected, "R01:064" gives "0:00:05\r". A write
  // answers "0\r", and anything else answers "Error\r".
  std::string Answer(const std::string& cmd) {
    if (silent) return "";
    int count = 0, address = 0, value = 0;
    if (std::sscanf(cmd.c_str(), "R%2d:%3d", &count, &address) == 2) {
      std::string reply = "0:00:";
      char hex[3];
      for (int i = 0; i < count; ++i) {
        std::snprintf(hex, sizeof hex, "%02X", Get(address + i));
        reply += hex;
      }
      return reply + "\r";
    }
    if (std::sscanf(cmd.c_str(), "Ws%3d:%3d", &value, &address) == 2) {
      writes.push_back(cmd);
      // A write to 0x40 is the bank selection and is capped below refuseFrom. Other writes at 64
      // and up change a direct register; writes below 64 are recorded but change nothing.
      if (address == 0x40) direct[0] = static_cast<uint8_t>(value >= refuseFrom ? refuseFrom - 1 : value);
      else if (address >= 64) direct[static_cast<std::size_t>(address - 64)] = static_cast<uint8_t>(value);
      return "0\r";
    }
    return "Error\r";
  }
};

struct RegisterToolsFixture : ::testing::Test {
  testing::FakeHost host;
  // Members are built in declaration order, so host must come before link and link before access,
  // each taking the one before by reference.
  Link link{host};
  AccessLayer access{link};
  RegisterDevice device;
  // Non-owning: the constructor moves the FakePort into link.port, and this pointer stays usable
  // for inspecting written commands and purges.
  testing::FakePort* port = nullptr;

  RegisterToolsFixture() {
    auto p = std::make_unique<testing::FakePort>(host);
    port = p.get();
    link.port = std::move(p);
    link.transport.ReplyTimeout = 500;
    // Each command the link writes is answered at once, inside the write, by feeding the device's
    // reply into the port.
    port->responder = [this](const std::string& cmd) { port->feed(device.Answer(cmd)); };
    // Bank b, address a holds b+a, so the last byte of bank 127 is 127+63 = 190, as the dump test
    // expects.
    for (int b = 0; b < 128; ++b)
      for (int a = 0; a < 64; ++a) device.banks[b][static_cast<std::size_t>(a)] = static_cast<uint8_t>(b + a);
    // Direct register 65 (a=1) holds 201 and register 127 (a=63) holds 200+13 = 213. Direct[0]
    // stays 0, so bank 0 starts selected.
    for (int a = 1; a < 64; ++a) device.direct[static_cast<std::size_t>(a)] = static_cast<uint8_t>(200 + a % 50);
  }
};

// Accepted forms include a 0x or 0X prefix, mixed-case hex digits, surrounding spaces and any
// number of leading zeros, as long as the value fits in a byte.
TEST(RegisterEdit, HexadecimalAndDecimalForms) {
  struct Case { const char* text; int value; };
  for (Case c : {Case{"0x0A", 10}, Case{"10", 10}, Case{"0x48", 72}, Case{" 0XB4 ", 180}, Case{"255", 255},
                 Case{"0", 0}, Case{"0xff", 255}, Case{"0x000000000A", 10}, Case{"00000000200", 200}}) {
    std::optional<uint8_t> v = ParseRegisterEdit(c.text);
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_EQ(*v, c.value) << c.text;
  }
}

// Every refusal, whether non-numeric, negative, out of range, overflowing or a bare "0x", carries
// a message naming the range "0 to 255".
TEST(RegisterEdit, RefusesWhatIsNotAByte) {
  for (const char* text : {"abc", "300", "", "0x", "0x100", "-1", "12a", "1 2", "99999999999999999999", "0x0000000100"}) {
    std::string refusal;
    EXPECT_FALSE(ParseRegisterEdit(text, &refusal).has_value()) << text;
    EXPECT_NE(refusal.find("0 to 255"), std::string::npos) << text;
  }
}

// 0x48 is 72, and the write command carries the value and the address as three-digit decimals:
// "Ws072:072".
TEST_F(RegisterToolsFixture, KeyWriteSendsTheValueAndLogsWriteOk) {
  RegisterEditWrite w = WriteRegisterEdit(access, 0x48, "0x48");
  EXPECT_TRUE(w.written);
  EXPECT_EQ(device.writes, std::vector<std::string>{"Ws072:072"});
  EXPECT_EQ(w.memoLine, "Write OK\r\n");
}

TEST_F(RegisterToolsFixture, RefusedValueWritesNothing) {
  for (const char* text : {"abc", "300"}) {
    RegisterEditWrite w = WriteRegisterEdit(access, 0x49, text);
    EXPECT_FALSE(w.written);
    EXPECT_FALSE(w.refusal.empty());
    EXPECT_TRUE(w.memoLine.empty());
  }
  // A refused text never reaches the port: no command at all is written.
  EXPECT_TRUE(port->written().empty());
}

TEST_F(RegisterToolsFixture, FailedWriteLogsTheErrorText) {
  device.silent = true;
  RegisterEditWrite w = WriteRegisterEdit(access, 0x49, "99");
  EXPECT_FALSE(w.written);
  EXPECT_EQ(w.memoLine, "Error (USB Comm Err -1)");
}

// The bank is selected by writing it to 0x40, the select register is read back, and then 64 bytes
// are read from address 0. Each grid row is the address in hex, then the value in hex and in
// decimal; row 63 of bank 5 holds 5+63 = 68 = 0x44.
TEST_F(RegisterToolsFixture, BankReadFillsTheGrid) {
  BankReadOutcome r = ReadBankGrid(access, 5);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(port->written(), (std::vector<std::string>{"Ws005:064", "R01:064", "R64:000"}));
  EXPECT_EQ(r.grid[0], (std::array<std::string, 3>{"0x00", "0x05", "5"}));
  EXPECT_EQ(r.grid[63], (std::array<std::string, 3>{"0x3F", "0x44", "68"}));
}

TEST_F(RegisterToolsFixture, BankReadWithoutEncoderLeavesTheGridEmpty) {
  device.silent = true;
  BankReadOutcome r = ReadBankGrid(access, 5);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.memoLine, "Error (USB Comm Err -1)");
  // A failed selection leaves every cell as an empty string.
  for (const auto& row : r.grid) EXPECT_EQ(row, (std::array<std::string, 3>{}));
}

// Splits on CR LF and fails the test when text is left after the last CR LF.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  EXPECT_EQ(from, text.size()) << "every line ends with CR LF";
  return lines;
}

TEST_F(RegisterToolsFixture, DumpHoldsHeaderDirectRegistersAndEveryBank) {
  access.Signature.SerialNumber = "12345";
  access.Signature.PartNumber = "QD049";
  access.DirectRegisterSummary.BissSerial = 0x00ABCDEF;
  std::ostringstream out;
  std::vector<std::string> progress;
  std::string errors = WriteBankDump(access, out, {"0x0102030405AB", "0x4B56 = \"KV\""},
                                     [&](const std::string& p) { progress.push_back(p); });
  EXPECT_EQ(errors, "");
  std::vector<std::string> lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 2u + 64u + 128u * 64u);
  EXPECT_EQ(lines[0], "BiSS banks;Serial: 12345;Part: QD049;Serial#: 0x00ABCDEF;DeviID: 0x0102030405AB;"
                      "ManufID: 0x4B56 = \"KV\"");
  EXPECT_EQ(lines[1], "Bank;Address;Value");
  EXPECT_EQ(lines[2], "0;64;0");      // the bank register itself, bank 0 selected
  EXPECT_EQ(lines[3], "0;65;201");
  EXPECT_EQ(lines[65], "0;127;213");
  EXPECT_EQ(lines[66], "0;0;0");
  EXPECT_EQ(lines[66 + 64 * 5 + 12], "5;12;17");
  EXPECT_EQ(lines.back(), "127;63;190");
  EXPECT_EQ(progress.front(), "Reading Bank 0");
  EXPECT_EQ(progress.back(), "Reading Bank 127");
  // 129 progress calls, of which the first and the last name banks 0 and 127.
  EXPECT_EQ(progress.size(), 129u);
}

// Selecting bank 3 leaves 2 selected, so banks 0 to 2 are dumped in full, one line "3;Selected: 2"
// records the mismatch, and no error text is returned.
TEST_F(RegisterToolsFixture, DumpEndsQuietlyAtABankThatDoesNotTakeEffect) {
  device.refuseFrom = 3;
  std::ostringstream out;
  EXPECT_EQ(WriteBankDump(access, out, {}, {}), "");
  std::vector<std::string> lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 2u + 64u + 3u * 64u + 1u);
  EXPECT_EQ(lines.back(), "3;Selected: 2");
  EXPECT_EQ(lines[lines.size() - 2], "2;63;65");
}

// With no answer to the first selection, the returned error ends with CR LF and only the two
// header lines are written.
TEST_F(RegisterToolsFixture, DumpCollectsTheSelectionError) {
  device.silent = true;
  std::ostringstream out;
  EXPECT_EQ(WriteBankDump(access, out, {}, {}), "Bank select error! Process terminated.\r\n");
  EXPECT_EQ(Lines(out.str()).size(), 2u);
}

// Any existing extension is replaced by a lowercase ".csv", and one is added when there is none.
TEST(BankDumpFile, ExtensionIsForcedToCsv) {
  EXPECT_EQ(ForceCsvExtension("/tmp/banks"), "/tmp/banks.csv");
  EXPECT_EQ(ForceCsvExtension("/tmp/banks.txt"), "/tmp/banks.csv");
  EXPECT_EQ(ForceCsvExtension("/tmp/banks.CSV"), "/tmp/banks.csv");
}

// Empty fields still give their label and CR LF, so the text always has the seven lines.
TEST(IdentificationCopy, SevenItemsEachEndedByCrLf) {
  TEncoderSignature s;
  EXPECT_EQ(IdentificationCopyText("", s, "", ""),
            "Encoder type: \r\nPart number: \r\nSerial number: \r\nExt. serial: \r\nBiSS device ID: \r\n"
            "BiSS Serial: \r\nFW version: \r\n");
  s.PartNumber = "QD049";
  s.SerialNumber = "123";
  s.ExtendedSerial = "X1";
  s.FWverStr = "2.5.9600.1";
  EXPECT_EQ(IdentificationCopyText("Kyrin-2", s, "0x000000000001", "0x00000042"),
            "Encoder type: Kyrin-2\r\nPart number: QD049\r\nSerial number: 123\r\nExt. serial: X1\r\n"
            "BiSS device ID: 0x000000000001\r\nBiSS Serial: 0x00000042\r\nFW version: 2.5.9600.1\r\n");
}

}  // namespace
}  // namespace meridot
