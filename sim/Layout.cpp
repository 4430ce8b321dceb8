/*
 * Derives where a family keeps things from its profile: configuration, zero, write-protect,
 * multiturn, direction and error-map banks and registers, its status layout and bit masks, and a
 * writable-register mask per bank. Classic families share a bank-0 setup whose writable set grows
 * with the firmware build; FW 4 families share banks 3 and 4. Every family then gets the profile's
 * user banks, fully writable.
 */
#include "sim/Layout.h"

namespace meridot::sim {
namespace {

void KyrinClassicBank0(Layout& l, const EncoderProfile& p) {
  l.configBanks = {0};
  l.zeroBank = 0;
  l.mtBank = 0;
  l.mtReg = 0x14;
  // Build 1400 leaves only 0x00..0x17 writable with no write protect; build 9860 adds 0x18..0x1A
  // and 0x21 and places the write protect at 0x2E without making it writable.
  uint64_t w = RegRange(0x00, 0x17);  // offset, filters, multiturn counter
  if (p.fw.svn > 2210) w |= RegRange(0x18, 0x18);
  if (p.fw.svn > 2588) w |= RegRange(0x19, 0x1A);
  if (p.fw.svn > 9567) w |= RegRange(0x21, 0x21);
  // The write protect exists from build 1523 on and is itself writable only below 9573.
  if (p.fw.svn > 1522) {
    l.wpBank = 0;
    l.wpReg = 0x2E;
    if (p.fw.svn < 9573) w |= RegRange(0x2E, 0x2E);
  }
  l.writable[0] = w;
}

void Fw4Config(Layout& l) {
  l.fw4 = true;
  l.configBanks = {3, 4};
  l.zeroBank = 3;
  l.wpBank = 3;
  l.wpReg = 0x3E;
}

}  // namespace

Layout MakeLayout(const EncoderProfile& p) {
  Layout l;
  switch (p.family) {
    case Family::Kyrin2Old:
    case Family::Kyrin2:
    case Family::Tavo:
      KyrinClassicBank0(l, p);
      l.status = StatusLayout::Kyrin2;
      // Kyrin-2 status word: 15 MT, 14 clipping, 13 high, 12 reset, 11 sync,
      // 10 no calibration, 9 error, 8 warning, 6 low, 5 lost, 4 temp, 3 supply,
      // 1 decoding, 0 acceleration.
      l.bits.errorMask = 0xDE2B;
      l.bits.warningMask = 0x2150;
      // Each signal mask pairs a status bit with a frame bit: low sets bit 6 and warning bit 8,
      // lost sets 5 and error bit 9, and 0xDE2B and 0x2150 then raise the frame's error and
      // warning flags.
      l.bits.signalLow = (1u << 6) | (1u << 8);
      l.bits.signalLost = (1u << 5) | (1u << 9);
      l.bits.signalHigh = (1u << 13) | (1u << 8);
      // Tavo shares the status layout but has no debug page or hard-fault record.
      if (p.family != Family::Tavo) {
        l.debugPage = true;
        l.hardFault = true;
      }
      if (p.family == Family::Kyrin2) {
        l.selfCal = true;
        l.selfCalDirect = 0x52;
        l.calResultsBank = 0;
        // Minor versions below 3 have four map banks 12..15 with sums at 0x3B; later ones eight
        // banks 8..15 with sums at 0x37.
        const int banks = p.fw.minor < 3 ? 4 : 8;
        for (int b = 16 - banks; b < 16; ++b) {
          l.mapBanks.push_back(b);
          l.writable[b] = ~0ull;
        }
        l.mapSumBank = 0;
        l.mapSumReg = banks == 4 ? 0x3B : 0x37;
      }
      break;
    case Family::Kyrin4:
      Fw4Config(l);
      l.writable[3] = RegRange(0x00, 0x0F) | RegRange(0x14, 0x18) | RegRange(0x3E, 0x3E);
      // Registers 0x04..0x05 of bank 4 become writable only from minor 2.
      l.writable[4] = (p.fw.minor >= 2 ? RegRange(0x04, 0x05) : 0) | RegRange(0x0C, 0x0C);
      l.mtBank = 3;
      l.mtReg = 0x14;
      l.selfCal = true;
      l.debugPage = true;
      l.debugSingleKey = true;
      l.hardFault = true;
      // Sixteen fully writable map banks 8..23, their checksums in bank 24 from register 0.
      for (int b = 8; b < 24; ++b) {
        l.mapBanks.push_back(b);
        l.writable[b] = ~0ull;
      }
      l.map16 = true;
      l.mapSumBank = 24;
      l.mapSumReg = 0x00;
      l.status = StatusLayout::Kyrin4;
      // 14 temp, 13 low, 12 high, 11 pattern, 10 speed (warnings);
      // 9 MT, 8 accel, 7 pattern, 6 lost, 5 clipping, 4 system, 3 supply, 2 factory data.
      l.bits.errorMask = 0x03FC;
      l.bits.warningMask = 0x7C00;
      l.bits.signalLow = 1u << 13;
      l.bits.signalLost = 1u << 6;
      l.bits.signalHigh = 1u << 12;
      break;
    case Family::Halgo:
      l.configBanks = {0};
      l.zeroBank = 0;
      l.wpBank = 0;
      l.wpReg = 0x2E;
      l.mtBank = 0;
      l.mtReg = 0x04;
      l.writable[0] = RegRange(0x00, 0x07) | RegRange(0x2E, 0x2E);
      l.selfCal = true;
      l.selfCalDirect = 0x50;
      l.status = StatusLayout::Halgo;
      // 13 acceleration, 12 safety, 9 error, 8 warning, 7 high, 6 low, 5 temp,
      // 4 speed, 3 multiturn.
      l.bits.errorMask = (1u << 13) | (1u << 12) | (1u << 9);
      l.bits.warningMask = (1u << 8);
      l.bits.signalLow = (1u << 6) | (1u << 8);
      // Lost shares bit 6 with low and adds error bit 9, so it reads as low plus an error.
      l.bits.signalLost = (1u << 6) | (1u << 9);
      l.bits.signalHigh = (1u << 7) | (1u << 8);
      break;
    case Family::HalgoBbm4:
      Fw4Config(l);
      l.writable[3] = RegRange(0x00, 0x10) | RegRange(0x14, 0x17) | RegRange(0x3E, 0x3E);
      l.writable[4] = RegRange(0x0C, 0x0C);
      l.mtBank = 3;
      l.mtReg = 0x14;
      l.selfCal = true;
      l.status = StatusLayout::HalgoBbm4;
      // warnings 15, 14, 13 low, 12 high, 11, 10; errors 9, 8, 6 lost, 5 high, 4, 1.
      l.bits.errorMask = 0x0372;
      l.bits.warningMask = 0xFC00;
      l.bits.signalLow = 1u << 13;
      l.bits.signalLost = 1u << 6;
      l.bits.signalHigh = 1u << 12;
      break;
    case Family::SorelRotary:
    case Family::SorelLinear:
      Fw4Config(l);
      // The direction register 0x19 lies inside the writable 0x19..0x1B.
      l.writable[3] = RegRange(0x00, 0x03) | RegRange(0x0C, 0x0F) | RegRange(0x19, 0x1B) | RegRange(0x3E, 0x3E);
      l.writable[4] = RegRange(0x0C, 0x0C);
      l.directionBank = 3;
      l.directionReg = 0x19;
      l.selfCal = true;
      l.status = StatusLayout::Sorel;
      // warnings 14 temp, 13 distorted, 11 abs low; errors 8, 7 abs low, 6, 4, 1.
      l.bits.errorMask = 0x01D2;
      l.bits.warningMask = 0x6800;
      l.bits.signalLow = 1u << 11;
      l.bits.signalLost = 1u << 7;
      l.bits.signalHigh = 1u << 13;
      break;
    // With no status layout the masks stay 0, so the frame's error and warning flags follow only
    // the forced arguments.
    case Family::GenericFw4:
      l.fw4 = true;
      break;
    case Family::Brenna:
      break;
    case Family::Foreign:
      l.maker = false;
      break;
  }
  // User banks come after the family's entries, so they overwrite any mask already set for the
  // same bank.
  for (int b = p.userFirst; b <= p.userLast; ++b) {
    l.userBanks.push_back(b);
    l.writable[b] = ~0ull;
  }
  return l;
}

}  // namespace meridot::sim
