// Position frames against an independent CRC: polynomial long division of
// the frame bits by x^6 + x + 1.

#include <cstdint>

#include "SimFixture.h"

namespace meridot::sim::testing {
namespace {

// Remainder of (bits * x^6) divided by 0x43, bit by bit on a bit array.
int LongDivisionCrc(uint64_t value, int bits) {
  // Lays the message out as one int per bit, most significant first, so m[0] is the top bit of
  // value; the six zero bits appended below it multiply the message by x^6 before the division.
  std::vector<int> m;
  for (int i = bits - 1; i >= 0; --i) m.push_back(static_cast<int>((value >> i) & 1));
  for (int i = 0; i < 6; ++i) m.push_back(0);
  // Coefficients of x^6 down to x^0, which is x^6 + x + 1, written 0x43.
  const int poly[7] = {1, 0, 0, 0, 0, 1, 1};
  // Each leading 1 that still has six bits after it is cancelled by XORing the polynomial aligned
  // at that bit; once fewer than seven bits remain from i, the last six bits hold the remainder.
  for (size_t i = 0; i + 6 < m.size(); ++i)
    if (m[i])
      for (int k = 0; k < 7; ++k) m[i + k] ^= poly[k];
  // Packs the six remainder bits most significant first, so r is always in 0..63.
  int r = 0;
  for (size_t i = m.size() - 6; i < m.size(); ++i) r = (r << 1) | m[i];
  return r;
}

// Fields of one position frame; error and warning are true when their active-low bit reads 0.
struct Decoded {
  bool crcOk;
  bool error, warning;
  uint64_t mt, st;
};

// The reply's first 16 hex digits form a 64-bit frame whose content sits at the top: data, two
// status bits and six CRC bits, L + 8 bits in all. With mt 16 and st 19, L is 35, so v = f >> 21
// keeps the top 43 bits.
Decoded Decode(const std::string& reply, int mt, int st) {
  const uint64_t f = std::stoull(reply.substr(0, 16), nullptr, 16);
  const int L = mt + st;
  const uint64_t v = f >> (56 - L);
  const int sentCrc = static_cast<int>(v & 0x3F);
  const uint64_t input = v >> 6;  // data and the two status bits
  Decoded d;
  // The frame carries the inverted remainder, so the CRC over the L data bits and two status bits
  // is compared with the complement of the sent six bits.
  d.crcOk = LongDivisionCrc(input, L + 2) == (~sentCrc & 0x3F);
  // Bit 1 of input is the error bit and bit 0 the warning bit, both active low.
  d.error = ((input >> 1) & 1) == 0;
  d.warning = (input & 1) == 0;
  d.st = (input >> 2) & ((1ull << st) - 1);
  // Multiturn bits sit above the singleturn bits; a profile with no multiturn bits gets mt 0.
  d.mt = mt ? (input >> (2 + st)) & ((1ull << mt) - 1) : 0;
  return d;
}

class Frames : public SimFixture {};

// Skips the "none" profile, which has no encoder to answer. Every other profile is read 20 times,
// 7 ticks apart, at 600 rpm, and each frame must pass the CRC with both status bits inactive.
TEST_F(Frames, EveryProfileSendsFramesTheIndependentCrcAccepts) {
  for (const auto& name : ProfileNames()) {
    if (name == "none") continue;
    Use(name);
    const auto& p = box->encoder()->profile();
    box->SetRpm(600);
    for (int i = 0; i < 20; ++i) {
      host.Advance(7);
      const std::string r = Cmd("4");
      // 16 hex digits and the carriage return.
      ASSERT_EQ(r.size(), 17u) << name;
      ASSERT_EQ(r.back(), '\r');
      const auto d = Decode(r, p.mtLength, p.stLength);
      EXPECT_TRUE(d.crcOk) << name << " " << r;
      EXPECT_FALSE(d.error) << name;
      EXPECT_FALSE(d.warning) << name;
    }
  }
}

// A rate of 1.0 corrupts every frame's CRC; setting it back to 0.0 restores a valid frame on the
// next read.
TEST_F(Frames, CrcFaultMakesTheCheckFail) {
  box->SetFault("crc", 1.0);
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(Decode(Cmd("4"), 16, 19).crcOk);
  box->SetFault("crc", 0.0);
  EXPECT_TRUE(Decode(Cmd("4"), 16, 19).crcOk);
}

// Each one-shot flips only its own status bit in the next frame, and the CRC is still computed
// over the flipped bit, so crcOk stays true.
TEST_F(Frames, ErrorAndWarningFaultsSetActiveLowBitsWithAValidCrc) {
  box->SetFaultOnce("error");
  auto d = Decode(Cmd("4"), 16, 19);
  EXPECT_TRUE(d.crcOk);
  EXPECT_TRUE(d.error);
  EXPECT_FALSE(d.warning);
  box->SetFaultOnce("warning");
  d = Decode(Cmd("4"), 16, 19);
  EXPECT_TRUE(d.crcOk);
  EXPECT_FALSE(d.error);
  EXPECT_TRUE(d.warning);
  d = Decode(Cmd("4"), 16, 19);  // the one-shots are spent
  EXPECT_FALSE(d.error || d.warning);
}

TEST_F(Frames, StandingStillWithNoiseStaysWithinTheNoise) {
  box->SetNoise(3);
  const auto first = Decode(Cmd("4"), 16, 19);
  for (int i = 0; i < 50; ++i) {
    host.Advance(10);
    const auto d = Decode(Cmd("4"), 16, 19);
    EXPECT_EQ(d.mt, first.mt);
    EXPECT_LE(std::llabs(static_cast<long long>(d.st) - static_cast<long long>(first.st)), 30);
  }
}

// 250 ticks at one turn per second is a quarter turn: 2^19 / 4 = 2^17 counts. A wrap past zero is
// undone by adding 2^19 to the difference. The following 1000 ticks make one whole turn, so the
// 16-bit multiturn count rises by exactly 1.
TEST_F(Frames, TurningAdvancesTheSingleturnAndCountsTurns) {
  box->SetRpm(60);  // one turn per second
  const auto a = Decode(Cmd("4"), 16, 19);
  host.Advance(250);
  const auto b = Decode(Cmd("4"), 16, 19);
  const long long quarter = 1 << 17;
  long long moved = static_cast<long long>(b.st) - static_cast<long long>(a.st);
  if (moved < 0) moved += 1 << 19;
  EXPECT_NEAR(moved, quarter, 2);
  host.Advance(1000);
  const auto c = Decode(Cmd("4"), 16, 19);
  EXPECT_EQ((c.mt - b.mt) & 0xFFFF, 1u);
}

TEST_F(Frames, ForcedStatusAndLowSignalShowInFrameAndStatusRegister) {
  // Bit 14 of the forced status reads back from register 0x4A as the big-endian pair 0x40, 0x00
  // and clears the error bit in the frame.
  box->ForceStatus(1u << 14);  // clipping: an error
  auto d = Decode(Cmd("4"), 16, 19);
  EXPECT_TRUE(d.error);
  EXPECT_EQ(Read(0x4A, 2), (std::vector<int>{0x40, 0x00}));
  box->ForceStatus(0);
  // A weak signal only raises the warning bit in the frame and sets bit 6 of the status register.
  box->encoder()->SetSignalScale(0.3);
  d = Decode(Cmd("4"), 16, 19);
  EXPECT_FALSE(d.error);
  EXPECT_TRUE(d.warning);
  const auto status = Read(0x4A, 2);
  EXPECT_TRUE(BE(status, 0, 2) & (1 << 6));
}

TEST_F(Frames, TimeoutFaultAndFaultsOnAnyReply) {
  // Each one-shot spoils a single reply: "timeout" yields "TIMEOUT\r", "noreply" an empty reply,
  // "short" a cut frame that still ends in CR, and "garbage" a changed register reply. The final
  // read shows the next reply is correct again.
  box->SetFaultOnce("timeout");
  EXPECT_EQ(Cmd("4"), "TIMEOUT\r");
  box->SetFaultOnce("noreply");
  EXPECT_EQ(Cmd("v"), "");
  box->SetFaultOnce("short");
  const std::string cut = Cmd("4");
  EXPECT_LT(cut.size(), 17u);
  EXPECT_EQ(cut.back(), '\r');
  box->SetFaultOnce("garbage");
  const std::string g = Cmd("R01:066");
  EXPECT_EQ(g.back(), '\r');
  EXPECT_NE(g, "0:00:62\r");
  EXPECT_EQ(Cmd("R01:066"), "0:00:62\r");
}

}  // namespace
}  // namespace meridot::sim::testing
