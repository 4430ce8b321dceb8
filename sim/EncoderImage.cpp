// The encoder's memory as it leaves the factory: identification, the
// electronic data sheet, configuration, error map and hard-fault record.

#include <cmath>

#include "sim/Encoder.h"

namespace meridot::sim {
namespace {

constexpr double kPi = 3.14159265358979323846;

void PutVersion16(Bank& b, int at, const FirmwareVersion& fw) {
  PutBE(b, at, fw.major, 2);
  PutBE(b, at + 2, fw.minor, 2);
  PutBE(b, at + 4, fw.comm, 2);
  PutBE(b, at + 6, fw.svn & 0xFFFF, 2);
}

bool Classic(Family f) {
  return f == Family::Kyrin2Old || f == Family::Kyrin2 || f == Family::Halgo || f == Family::Tavo;
}

}  // namespace

void Encoder::BuildImage() {
  BuildIdentification();
  BuildEds();
  BuildConfig();
  BuildErrorMap();
  BuildHardFault();
  for (int b : layout_.configBanks) factory_[b] = nv_[b];
  for (int b : layout_.mapBanks) factory_[b] = nv_[b];
  if (layout_.mapSumBank >= 0) factory_[layout_.mapSumBank] = nv_[layout_.mapSumBank];
  for (int b : layout_.userBanks) nv_[b];  // erased user memory reads 0
  ram_ = nv_;
}

void Encoder::BuildIdentification() {
  const EncoderProfile& p = profile_;
  auto& d = direct_;
  d[0x01] = p.edsBank;
  d[0x02] = 0x62;  // profile BP3
  d[0x03] = static_cast<uint8_t>(p.mtLength + p.stLength);
  for (int i = 0; i < 4; ++i) d[0x04 + i] = static_cast<uint8_t>(p.bissSerial >> (24 - 8 * i));
  if (Classic(p.family)) {
    // Serial number 0x5C..0x63, part number 0x64..0x77 (the part-number
    // field runs on into 0x78, the first device-identifier byte).
    for (int i = 0; i < 8; ++i) d[0x1C + i] = i < static_cast<int>(p.serialNumber.size()) ? p.serialNumber[i] : 0;
    for (int i = 0; i < 20; ++i) d[0x24 + i] = i < static_cast<int>(p.partNumber.size()) ? p.partNumber[i] : 0;
    Bank b0{};
    PutVersion16(b0, 0x2F, p.fw);
    if (p.family == Family::Kyrin2Old) {
      // The old firmware keeps its version four registers further on and
      // shows its generation (1) where the newer ones show 2.
      PutVersion16(b0, 0x33, p.fw);
    }
    nv_[0] = b0;
    Bank b1{};
    PutText(b1, 0x00, p.extendedSerial, 16);
    nv_[1] = b1;
  }
  if (layout_.fw4) {
    d[0x37] = 4;
    Bank b2{};
    PutText(b2, 0x00, p.serialNumber, 16);
    PutText(b2, 0x14, p.partNumber, 20);
    PutBE(b2, 0x28, p.fw.major, 2);
    PutBE(b2, 0x2A, p.fw.minor, 2);
    PutBE(b2, 0x2C, p.fw.comm, 2);
    PutBE(b2, 0x2E, p.fw.svn, 4);
    PutBE(b2, 0x32, p.fw.hash, 4);
    FixChecksum(b2);
    nv_[2] = b2;
  }
  if (p.family == Family::Brenna) {
    // Configuration byte of the interface chip: resolution code (16 minus
    // the singleturn bits) and multiturn code; bytes 1..3 repeat the EDS
    // bank, the profile and the data length.
    Bank b0{};
    const int mtCode = p.mtLength == 0 ? 0 : p.mtLength == 8 ? 1 : p.mtLength == 12 ? 2 : 3;
    b0[0] = static_cast<uint8_t>(((mtCode & 3) << 5) | ((16 - p.stLength) & 0x1F));
    b0[1] = p.edsBank;
    b0[2] = 0x62;
    b0[3] = static_cast<uint8_t>(p.mtLength + p.stLength);
    nv_[0] = b0;
  }
  for (int i = 0; i < 6; ++i) d[0x38 + i] = p.deviceId[i];
  d[0x3E] = p.manufacturer[0];
  d[0x3F] = p.manufacturer[1];
}

void Encoder::BuildEds() {
  const EncoderProfile& p = profile_;
  Bank c{};
  c[0] = 1;               // EDS version
  c[1] = 2;               // banks: common and profile
  c[2] = p.userFirst;
  c[3] = p.userLast;
  c[4] = 100;             // 10 MHz maximum clock
  c[5] = 4;               // 1 us minimum time-out
  c[6] = 80;              // 20 us maximum time-out
  c[7] = 40;              // 1 us
  c[8] = 200;             // 5 us
  c[9] = 0;
  c[10] = 0;
  c[11] = 40;             // 10 us cycle
  c[12] = 20;             // 5 us processing
  c[13] = 0;
  PutBE(c, 14, 100, 2);   // 100 ms on delay
  c[16] = 1;              // one data channel
  c[17] = 1;
  c[18] = 0;
  c[20] = p.profileBank;
  c[21] = static_cast<uint8_t>(p.mtLength + p.stLength);
  c[22] = 0;
  c[23] = 0x21;           // (0x21 * 2 + 1) = 0x43
  c[52] = 0;
  FixChecksum(c);
  nv_[p.edsBank] = c;

  Bank f{};
  f[0] = 1;               // BP3 version
  f[1] = 1;
  f[2] = 0x62;
  f[3] = 0x03;
  f[4] = 7;               // error bit position in the single-cycle data
  f[5] = 6;
  f[6] = 100;             // ms
  f[8] = p.linear ? 1 : 0;
  f[9] = 0;
  f[10] = p.mtLength;
  f[12] = p.coarseLength;
  f[14] = static_cast<uint8_t>(p.stLength - p.coarseLength);
  PutBE(f, 16, p.mtLength == 0 ? 1 : (p.mtLength >= 32 ? 0xFFFFFFFFu : (1u << p.mtLength)), 4);
  PutBE(f, 20, p.signalPeriods, 4);
  PutBE(f, 24, p.interpolation, 4);
  PutBE(f, 28, 0x21, 4);
  PutBE(f, 32, 0, 4);
  PutBE(f, 36, 40, 2);    // 20 counts absolute accuracy
  PutBE(f, 38, 8, 2);
  PutBE(f, 40, 16, 2);
  PutBE(f, 42, 4, 2);
  PutBE(f, 44, p.linear ? 600 : 12000, 2);
  PutBE(f, 46, 10000, 2);
  PutBE(f, 48, 273 - 40, 2);
  PutBE(f, 50, 273 + 105, 2);
  PutBE(f, 52, 4500, 2);
  PutBE(f, 54, 5500, 2);
  PutBE(f, 56, 150, 2);
  FixChecksum(f);
  nv_[p.profileBank] = f;
}

void Encoder::BuildConfig() {
  const EncoderProfile& p = profile_;
  switch (p.family) {
    case Family::Kyrin2Old:
    case Family::Kyrin2:
    case Family::Tavo: {
      Bank& b = nv_[0];
      PutBE(b, 0x04, 8, 4);       // position filter value
      PutBE(b, 0x08, 1000, 4);    // position filter speed
      PutBE(b, 0x0C, 16, 4);      // velocity filter value
      PutBE(b, 0x10, 500, 4);     // velocity filter speed
      if (p.fw.svn > 2210) b[0x18] = 64;                 // +-90 degrees
      if (p.fw.svn > 2588) PutBE(b, 0x19, 360, 2);       // calibration arc
      if (p.fw.svn > 9567) b[0x21] = 10;                 // calibration time-out
      if (p.fw.svn > 1522) b[0x2E] = 0xA6;
      FixChecksum(b);
      break;
    }
    case Family::Halgo: {
      Bank& b = nv_[0];
      b[0x2E] = 0xA6;
      FixChecksum(b);
      break;
    }
    case Family::Kyrin4:
    case Family::HalgoBbm4:
    case Family::SorelRotary:
    case Family::SorelLinear: {
      Bank& b = nv_[3];
      if (p.family != Family::SorelRotary && p.family != Family::SorelLinear) {
        PutBE(b, 0x04, 8, 4);
        PutBE(b, 0x08, 1000, 4);
      }
      PutBE(b, 0x0C, 16, 4);
      if (p.family == Family::Kyrin4) b[0x18] = 64;
      if (p.family == Family::HalgoBbm4) b[0x10] = 1;
      if (p.family == Family::SorelRotary || p.family == Family::SorelLinear) {
        b[0x19] = 0;
        b[0x1A] = 85;  // LED off above 85 degrees
        b[0x1B] = 75;  // and on again below 75
      }
      b[0x3E] = 0xA6;
      FixChecksum(b);
      Bank& b4 = nv_[4];
      if (p.family == Family::Kyrin4 && p.fw.minor >= 2) PutBE(b4, 0x04, 360, 2);
      b4[0x0C] = 10;
      break;
    }
    default:
      break;
  }
}

void Encoder::BuildErrorMap() {
  if (layout_.mapBanks.empty()) return;
  const int banks = static_cast<int>(layout_.mapBanks.size());
  const int perBank = layout_.map16 ? 32 : 64;
  const int points = banks * perBank;
  Bank& sums = nv_[layout_.mapSumBank];
  for (int k = 0; k < banks; ++k) {
    Bank b{};
    for (int i = 0; i < perBank; ++i) {
      const double x = 2 * kPi * (k * perBank + i) / points;
      if (layout_.map16) {
        const auto v = static_cast<int16_t>(std::lround(260 * std::sin(x) + 90 * std::sin(3 * x + 0.4)));
        PutBE(b, 2 * i, static_cast<uint16_t>(v), 2);
      } else {
        const auto v = static_cast<int8_t>(std::lround(40 * std::sin(x) + 12 * std::sin(3 * x + 0.4)));
        b[i] = static_cast<uint8_t>(v);
      }
    }
    nv_[layout_.mapBanks[k]] = b;
    sums[layout_.mapSumReg + k] = FullBankSum(b);
  }
  if (layout_.mapSumBank == 0) FixChecksum(sums);
}

void Encoder::BuildHardFault() {
  if (!layout_.hardFault) return;
  // A record of one old fault in 224, nothing in 225 (erased = 0xFF).
  Bank a;
  a.fill(0xFF);
  PutBE(a, 0x00, 0x0800'3A5Cu, 4);  // program counter
  PutBE(a, 0x04, 0x0800'3A11u, 4);  // link register
  PutBE(a, 0x08, 0x6100'0000u, 4);  // program status
  PutBE(a, 0x0C, 0x0000'0400u, 4);  // fault status
  PutBE(a, 0x10, 3, 4);             // faults since delivery
  Bank b;
  b.fill(0xFF);
  nv_[224] = a;
  nv_[225] = b;
}

}  // namespace meridot::sim
