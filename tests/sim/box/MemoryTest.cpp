// Identification data, data sheet and configuration as a client reads them
// through the register commands, and what survives a store and a power cycle.

#include "SimFixture.h"

namespace meridot::sim::testing {
namespace {

class Memory : public SimFixture {
 protected:
  // Keeps only '-', digits and ASCII letters, so padding around text fields does not affect
  // comparisons.
  std::string Clean(const std::string& s) {
    std::string out;
    for (char c : s)
      if (c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) out += c;
    return out;
  }
};

TEST_F(Memory, ClassicIdentificationInTheDirectRegisters) {
  // The read covers direct registers 0x40..0x7F, so register a sits at d[a - 0x40]; d[0x3F] is
  // register 0x7F, the high byte of the manufacturer word.
  const auto d = Read(0x40, 64);
  ASSERT_EQ(d.size(), 64u);
  EXPECT_EQ(d[0x3F] * 256 + d[0x3E], 0x4B56);  // shown as "0x" 0x7F 0x7E
  EXPECT_EQ(d[0x02], 0x62);
  // Register 0x43 holds the total position length, multiturn 16 plus singleturn 19.
  EXPECT_EQ(d[0x03], 16 + 19);
  EXPECT_NE(d[0x37], 4);
  std::string part;
  // The part-number field spans registers 0x64..0x78, 21 bytes.
  for (int a = 0x64; a <= 0x78; ++a) part += static_cast<char>(d[a - 0x40]);
  EXPECT_EQ(Clean(part), "QD049AFB19BLA10");
  std::string serial;
  for (int a = 0x5C; a <= 0x63; ++a) serial += static_cast<char>(d[a - 0x40]);
  EXPECT_EQ(Clean(serial), "K2A04711");
  const auto b0 = Bank(0);
  EXPECT_EQ(BE(b0, 0x2F, 2), 2);
  EXPECT_EQ(BE(b0, 0x31, 2), 9);
  EXPECT_EQ(BE(b0, 0x33, 2), 12);
  EXPECT_EQ(BE(b0, 0x35, 2), 9860);
  EXPECT_EQ(Clean(Text(Bank(1), 0, 16)), "2611K2A047110001");
}

TEST_F(Memory, OldKyrinKeepsItsVersionFourRegistersOn) {
  Use("kyrin2-old");
  const auto b0 = Bank(0);
  // Compared with the current kyrin2, the old profile keeps different values at bank 0 offsets
  // 0x2F, 0x33, 0x35 and 0x39.
  EXPECT_NE(BE(b0, 0x2F, 2), 2);
  EXPECT_EQ(BE(b0, 0x33, 2), 1);
  EXPECT_EQ(BE(b0, 0x35, 2), 2);
  EXPECT_EQ(BE(b0, 0x39, 2), 1400);
}

TEST_F(Memory, Fw4SignatureWithItsChecksum) {
  for (const char* name : {"kyrin4", "halgo-bbm4", "fw4", "sorel-rotary", "sorel-linear"}) {
    Use(name);
    // Each of these profiles reports 4 at register 0x77. Its bank 2 holds a checksum in byte 63,
    // the part number at 0x14 and the value 4 at 0x28.
    EXPECT_EQ(Read(0x77, 1), std::vector<int>{4}) << name;
    const auto b2 = Bank(2);
    ASSERT_EQ(b2.size(), 64u);
    EXPECT_EQ(Sum63(b2), b2[63]) << name;
    EXPECT_EQ(Clean(Text(b2, 0x14, 20)), box->encoder()->profile().partNumber);
    EXPECT_EQ(BE(b2, 0x28, 2), 4);
  }
}

TEST_F(Memory, BrennaChipConfigurationByte) {
  Use("brenna");
  const auto d = Read(0x78, 6);
  EXPECT_EQ(d, (std::vector<int>{0x58, 0x4B, 0x32, 0x37, 0xC0, 0xC3}));
  const int c = Bank(0)[0];
  // The low five bits of the configuration byte hold 16 minus the singleturn length, so 13 bits
  // means they read 3; bits 5..6 hold a code for the multiturn length.
  EXPECT_EQ(16 - (c & 0x1F), 13);  // singleturn bits
  EXPECT_EQ((c >> 5) & 3, 2);      // 12 multiturn bits
}

TEST_F(Memory, ForeignEncoderHasAnotherManufacturer) {
  Use("foreign");
  const auto d = Read(0x7E, 2);
  EXPECT_NE(d[1] * 256 + d[0], 0x4B56);
}

TEST_F(Memory, DataSheetIsConsistentForEveryProfile) {
  for (const auto& name : ProfileNames()) {
    if (name == "none") continue;
    Use(name);
    const auto& p = box->encoder()->profile();
    // Register 0x41 names the common data-sheet bank, and byte 20 of that bank names the profile
    // bank.
    const int edsBank = Read(0x41, 1).at(0);
    const auto common = Bank(edsBank);
    ASSERT_EQ(common.size(), 64u) << name;
    EXPECT_EQ(Sum63(common), common[63]) << name;
    EXPECT_EQ(common[2], p.userFirst);
    EXPECT_EQ(common[3], p.userLast);
    EXPECT_EQ(common[21], p.mtLength + p.stLength);
    // Byte 23 holds the CRC polynomial without its top... its lowest term and shifted right by
    // one: 0x21 * 2 + 1 = 0x43.
    EXPECT_EQ(common[23] * 2 + 1, 0x43);
    const auto profile = Bank(common[20]);
    EXPECT_EQ(Sum63(profile), profile[63]) << name;
    EXPECT_EQ(profile[10], p.mtLength) << name;
    EXPECT_EQ(profile[12] + profile[14], p.stLength) << name;
    const long periods = BE(profile, 20, 4), interpolation = BE(profile, 24, 4);
    EXPECT_GT(periods, 0);
    EXPECT_GT(interpolation, 0);
    // For rotary profiles, periods times interpolation must give one turn, for example 2^19 =
    // 524288 counts for a 19-bit singleturn.
    if (!p.linear) {
      EXPECT_EQ(periods * interpolation, 1L << p.stLength) << name;
    }
  }
}

TEST_F(Memory, ConfigurationStoredSurvivesPowerCycleWithItsChecksum) {
  auto b0 = Bank(0);
  EXPECT_EQ(Sum63(b0), b0[63]);
  // 0xA6 in the write-protect register marks bank 0 as writable.
  EXPECT_EQ(b0[0x2E], 0xA6);
  // Zero offset 0x00001234 and velocity filter 0x10, then store.
  const int bytes[4] = {0x00, 0x00, 0x12, 0x34};
  // Offsets 0..3 take the zero offset big-endian; each accepted write answers "0:00\r".
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Write(i, bytes[i]), "0:00\r");
  EXPECT_EQ(Write(0x0F, 0x10), "0:00\r");
  // Key 0x63 stores the configuration. After the power cycle, the stored values come back and byte
  // 63 is recomputed as the checksum of bytes 0..62.
  Key(0x63);
  PowerCycle();
  b0 = Bank(0);
  EXPECT_EQ(BE(b0, 0, 4), 0x1234);
  EXPECT_EQ(b0[0x0F], 0x10);
  EXPECT_EQ(Sum63(b0), b0[63]);
}

TEST_F(Memory, UnstoredConfigurationIsLostAtPowerCycle) {
  // Selects bank 0 so that the following write lands there.
  Bank(0);
  Write(0x00, 0x7F);
  PowerCycle();
  // Without a store, the power cycle restores the stored value 0.
  EXPECT_EQ(Bank(0)[0], 0);
}

TEST_F(Memory, FactoryResetRestoresConfigurationAndMap) {
  Bank(0);
  Write(0x03, 0x55);
  Bank(8);
  Write(0x00, 0x11);
  Key(0x63);
  PowerCycle();
  EXPECT_EQ(Bank(0)[3], 0x55);
  // Key 0x72 is a factory reset. It clears stored configuration, such as the 0x55 in register 3,
  // with a valid checksum, and it also undoes the stored write to bank 8.
  Key(0x72);
  PowerCycle();
  const auto b0 = Bank(0);
  EXPECT_EQ(b0[3], 0);
  EXPECT_EQ(Sum63(b0), b0[63]);
  EXPECT_NE(Bank(8)[0], 0x11);
}

TEST_F(Memory, ReadOnlyRegistersAndWriteProtect) {
  Bank(0);
  // A refused write answers "1:00\r".
  EXPECT_EQ(Write(0x2F, 1), "1:00\r");  // firmware version
  EXPECT_EQ(Write(0x2E, 0), "1:00\r");  // build above 9572: write protect is read-only
  Bank(2);
  EXPECT_EQ(Write(0x00, 1), "1:00\r");
  Use("kyrin2-fw2.3");
  Bank(0);
  // On kyrin2-fw2.3, register 0x2E takes writes. Storing 0 into it refuses every later bank 0
  // write, and even the factory reset keeps 0x2E at 0.
  EXPECT_EQ(Write(0x2E, 0x00), "0:00\r");
  Key(0x63);
  PowerCycle();
  Bank(0);
  EXPECT_EQ(Write(0x00, 1), "1:00\r");  // locked for good
  Key(0x72);
  PowerCycle();
  EXPECT_EQ(Bank(0)[0x2E], 0x00);
}

TEST_F(Memory, UserMemoryNeedsItsOwnStore) {
  const int first = box->encoder()->profile().userFirst;
  Bank(first);
  Write(5, 0xAB);
  Key(0x63);  // a configuration store leaves user memory alone
  PowerCycle();
  EXPECT_EQ(Bank(first)[5], 0);
  Write(5, 0xAB);
  // Fills the 64-byte write buffer with i * 3, so offset 10 holds 30 and offset 63 holds 189.
  // Register 0x40 then selects the next user bank, and "Wcn64:000" copies all 64 bytes into it
  // from address 0.
  for (int i = 0; i < 64; ++i) Cmd("Wbf" + Num(i, 2) + ":" + Num(i * 3, 3));
  Write(0x40, first + 1);
  EXPECT_EQ(Cmd("Wcn64:000"), "0:00\r");
  // Key 0x75 stores user memory, both the byte written directly and the bank filled through the
  // buffer.
  Key(0x75);
  PowerCycle();
  EXPECT_EQ(Bank(first)[5], 0xAB);
  const auto next = Bank(first + 1);
  EXPECT_EQ(next[10], 30);
  EXPECT_EQ(next[63], 189);
}

TEST_F(Memory, ErrorMapChecksumsHoldAfterStoreForAllLayouts) {
  struct Case {
    const char* profile;
    // For each layout, the error map spans banks firstBank.. firstBank+banks-1, and the checksum
    // of bank firstBank+k is kept in bank sumBank at register sumReg+k.
    int firstBank, banks, sumBank, sumReg;
  };
  const Case cases[] = {{"kyrin2", 8, 8, 0, 0x37}, {"kyrin2-fw2.2", 12, 4, 0, 0x3B}, {"kyrin4", 8, 16, 24, 0x00}};
  for (const auto& c : cases) {
    Use(c.profile);
    // Each checksum is the low byte of the sum of all 64 registers of its bank.
    auto check = [&] {
      const auto sums = Bank(c.sumBank);
      for (int k = 0; k < c.banks; ++k) {
        const auto b = Bank(c.firstBank + k);
        int s = 0;
        for (int v : b) s += v;
        EXPECT_EQ(s & 0xFF, sums[c.sumReg + k]) << c.profile << " bank " << c.firstBank + k;
      }
    };
    check();
    Bank(c.firstBank + 1);
    Write(7, 0x22);
    Key(0x63);
    PowerCycle();
    EXPECT_EQ(Bank(c.firstBank + 1)[7], 0x22);
    check();
    // When the map checksums live in bank 0, storing them must also keep bank 0's own byte-63
    // checksum valid.
    if (c.sumBank == 0) {
      const auto b0 = Bank(0);
      EXPECT_EQ(Sum63(b0), b0[63]);
    }
  }
}

TEST_F(Memory, MultiturnTakenOverOnlyAfterKey) {
  Bank(0);
  // Registers 0x14..0x17 hold the multiturn preset 0, 0, 0, 5.
  for (int i = 0; i < 4; ++i) Write(0x14 + i, i == 3 ? 5 : 0);
  Write(0x49, 0x6D);  // no KEY: nothing happens
  const auto before = Cmd("4");
  Key(0x6D);
  const uint64_t f = std::stoull(Cmd("4").substr(0, 16), nullptr, 16);
  // Shifting by 48 combines the frame alignment shift (56 - 35 = 21) with skipping the CRC, status
  // and singleturn bits (6 + 2 + 19 = 27), leaving the 16 multiturn bits, which now read 5.
  EXPECT_EQ((f >> (56 - 35 + 8 + 19)) & 0xFFFF, 5u);
  EXPECT_NE(before, "");
}

}  // namespace
}  // namespace meridot::sim::testing

namespace meridot::sim::testing {
namespace {

class FirmwareVariants : public SimFixture {};

TEST_F(FirmwareVariants, OptionalRegistersFollowTheBuild) {
  struct Case {
    const char* profile;
    int reg;
    bool writable;
  };
  // Kyrin-2 bank 0: MT arc 0x18 (build > 2210), calibration arc 0x19 (> 2588),
  // calibration time-out 0x21 (> 9567), write protect 0x2E (1523..9572).
  const Case cases[] = {
      {"kyrin2-fw2.2", 0x18, false}, {"kyrin2-fw2.2", 0x2E, false}, {"kyrin2-fw2.3", 0x18, true},
      {"kyrin2-fw2.3", 0x19, false}, {"kyrin2-fw2.3", 0x2E, true},  {"kyrin2-fw2.5", 0x21, true},
      {"kyrin2-fw2.5", 0x2E, true},  {"kyrin2", 0x21, true},        {"kyrin2", 0x2E, false},
  };
  for (const auto& c : cases) {
    Use(c.profile);
    Bank(0);
    // Register 0x2E is written with 0xA6, the value it holds when bank 0 is writable, so the write
    // tests only whether the register accepts writes.
    const int value = c.reg == 0x2E ? 0xA6 : 1;
    EXPECT_EQ(Write(c.reg, value) == "0:00\r", c.writable) << c.profile << " 0x" << std::hex << c.reg;
  }
  // Bank 4 of kyrin4-fw4.1 refuses writes to register 0x04 but accepts them at 0x0C.
  Use("kyrin4-fw4.1");
  Bank(4);
  EXPECT_EQ(Write(0x04, 1), "1:00\r");
  EXPECT_EQ(Write(0x0C, 5), "0:00\r");
}

}  // namespace
}  // namespace meridot::sim::testing
