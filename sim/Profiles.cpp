/*
 * Defines the built-in encoder profiles: one builder per family, and variant builders that copy a
 * base profile and replace its name and firmware. All() assembles the list that ProfileNames,
 * FindProfile and MakeBox search by name, and MakeBox wraps the chosen profile in an Encoder
 * inside a Box on the given host.
 */
#include "sim/Profiles.h"

namespace meridot::sim {
namespace {

EncoderProfile Kyrin2() {
  EncoderProfile p;
  p.name = "kyrin2";
  p.family = Family::Kyrin2;
  p.typeText = "Kyrin-2";
  p.partNumber = "QD049AFB19BLA10";
  p.serialNumber = "K2A04711";
  p.extendedSerial = "2611K2A047110001";
  // Major 2, minor 9, comm 12, build 9860: past the latched-status overlay (9568) and calibration
  // results (2588), and at or above 9573, so its write protect is not writable.
  p.fw = {2, 9, 12, 9860, 0};
  p.mtLength = 16;
  p.stLength = 19;
  p.coarseLength = 7;
  // 128 periods (2^7, the coarse bits) times 4096 interpolation (2^12) give the 19 singleturn
  // bits.
  p.signalPeriods = 128;
  p.interpolation = 4096;
  p.bissSerial = 0x0004711F;
  p.deviceId = {0x00, 0x4B, 0x32, 0x00, 0x02, 0x09};
  p.codeLength = 7;
  p.nominalSignal = 2300;
  return p;
}

EncoderProfile Kyrin2Variant(const char* name, FirmwareVersion fw) {
  EncoderProfile p = Kyrin2();
  p.name = name;
  p.fw = fw;
  // Minor versions below 5 carry no extended serial, so fw2.2 and fw2.3 have none and fw2.5 keeps
  // it.
  if (fw.minor < 5) p.extendedSerial.clear();
  return p;
}

EncoderProfile Kyrin2Old() {
  EncoderProfile p = Kyrin2();
  p.name = "kyrin2-old";
  p.family = Family::Kyrin2Old;
  p.typeText = "Kyrin-2 OLD";
  p.partNumber = "QD080AFB17BLA00";
  p.serialNumber = "K2O01234";
  p.extendedSerial.clear();
  // Build 1400 lies below 1523, so this profile's layout has no write protect and only 0x00..0x17
  // of bank 0 are writable.
  p.fw = {1, 2, 5, 1400, 0};
  p.stLength = 17;
  p.coarseLength = 5;
  // 32 periods × 4096 = 2^17 matches the 17 singleturn bits, 5 of them coarse.
  p.signalPeriods = 32;
  p.bissSerial = 0x00001234;
  p.deviceId = {0x00, 0x4B, 0x32, 0x00, 0x01, 0x02};
  p.codeLength = 8;
  return p;
}

EncoderProfile Kyrin4() {
  EncoderProfile p;
  p.name = "kyrin4";
  p.family = Family::Kyrin4;
  p.typeText = "Kyrin-4";
  p.partNumber = "QH115DCB18AA01";
  p.serialNumber = "K4A0000000052001";
  p.fw = {4, 3, 2, 12345, 0x5A17C0DE};
  p.mtLength = 16;
  p.stLength = 20;
  p.coarseLength = 8;
  p.signalPeriods = 256;
  p.interpolation = 4096;
  p.bissSerial = 0x00052001;
  p.deviceId = {0x00, 0x4B, 0x34, 0x00, 0x04, 0x03};
  p.codeLength = 9;
  p.nominalSignal = 2500;
  return p;
}

// fw4.1's minor 1 keeps registers 0x04..0x05 of bank 4 out of the writable mask, which Layout
// opens only from minor 2.
EncoderProfile Kyrin4Variant(const char* name, FirmwareVersion fw) {
  EncoderProfile p = Kyrin4();
  p.name = name;
  p.fw = fw;
  return p;
}

EncoderProfile Halgo() {
  EncoderProfile p;
  p.name = "halgo";
  p.family = Family::Halgo;
  p.typeText = "Halgo";
  p.partNumber = "VT080DB19Y12AA";
  p.serialNumber = "H1A00815";
  p.extendedSerial = "2403H1A008150001";
  p.fw = {2, 4, 9, 5000, 0};
  p.mtLength = 16;
  p.stLength = 17;
  p.coarseLength = 5;
  p.signalPeriods = 32;
  p.interpolation = 4096;
  p.bissSerial = 0x00000815;
  p.deviceId = {0x00, 0x48, 0x31, 0x00, 0x02, 0x04};
  p.codeLength = 8;
  p.nominalSignal = 3100;  // about 4 mm with a 12 mm magnet
  return p;
}

EncoderProfile HalgoBbm4() {
  EncoderProfile p;
  p.name = "halgo-bbm4";
  p.family = Family::HalgoBbm4;
  p.typeText = "Halgo BBM 4";
  p.partNumber = "VT080DB19Y12BA4";
  p.serialNumber = "H4A0000000009001";
  p.fw = {4, 2, 3, 7001, 0x1B0BB4A4};
  p.mtLength = 16;
  p.stLength = 18;
  p.coarseLength = 6;
  p.signalPeriods = 64;
  p.interpolation = 4096;
  p.bissSerial = 0x00009001;
  p.deviceId = {0x00, 0x48, 0x34, 0x00, 0x04, 0x02};
  p.codeLength = 8;
  p.nominalSignal = 4100;  // about 3.5 mm with a 12 mm magnet
  return p;
}

EncoderProfile Tavo() {
  EncoderProfile p;
  p.name = "tavo";
  p.family = Family::Tavo;
  p.typeText = "Tavo";
  p.partNumber = "QF050A100BA";
  p.serialNumber = "T0A00042";
  p.fw = {2, 1, 3, 800, 0};
  // No multiturn bits, so BuildFrame sends the singleturn value alone.
  p.mtLength = 0;
  p.stLength = 24;
  p.coarseLength = 17;
  p.signalPeriods = 1;
  // With one signal period CountsPerUnit gives 1 × 100 = 100 counts per millimetre; the 24-bit
  // value wraps after 2^24 counts, about 167772 mm.
  p.interpolation = 100;  // counts per millimetre
  p.linear = true;
  p.bissSerial = 0x00000042;
  p.deviceId = {0x00, 0x54, 0x31, 0x00, 0x02, 0x01};
  p.codeLength = 8;
  return p;
}

// Leaves part number, serial and firmware empty; its two user banks are 34 and 35.
EncoderProfile Brenna() {
  EncoderProfile p;
  p.name = "brenna";
  p.family = Family::Brenna;
  p.typeText = "Brenna";
  p.mtLength = 12;
  p.stLength = 13;
  p.coarseLength = 1;
  p.signalPeriods = 2;
  p.interpolation = 4096;
  p.bissSerial = 0x00B0E11A;
  p.deviceId = {0x58, 0x4B, 0x32, 0x37, 0xC0, 0xC3};
  p.userFirst = 34;
  p.userLast = 35;
  return p;
}

EncoderProfile GenericFw4() {
  EncoderProfile p;
  p.name = "fw4";
  p.family = Family::GenericFw4;
  p.typeText = "Generic Norva FW4";
  p.partNumber = "NX200A1";
  p.serialNumber = "N4X0000000000777";
  p.fw = {4, 1, 0, 777, 0x00C0FFEE};
  p.mtLength = 12;
  p.stLength = 18;
  p.coarseLength = 6;
  p.signalPeriods = 64;
  p.interpolation = 4096;
  p.bissSerial = 0x00000777;
  p.deviceId = {0x00, 0x4E, 0x34, 0x00, 0x04, 0x01};
  return p;
}

EncoderProfile Sorel(bool linear) {
  EncoderProfile p;
  p.family = linear ? Family::SorelLinear : Family::SorelRotary;
  p.name = linear ? "sorel-linear" : "sorel-rotary";
  p.typeText = linear ? "Sorel Linear" : "Sorel Rotary";
  // The third character, T or P, selects the speed unit RefreshDirect writes.
  p.partNumber = linear ? "GNT000AB26A" : "GNP050AB18A";
  p.serialNumber = linear ? "S0L0000000003001" : "S0R0000000002001";
  p.fw = {4, 2, 1, 3000, 0x50E1A001};
  if (linear) {
    p.mtLength = 0;
    p.stLength = 26;
    p.coarseLength = 16;
    p.signalPeriods = 1;
    // 1 × 1024 counts per millimetre; 26 bits wrap after 65536 mm.
    p.interpolation = 1024;  // counts per millimetre
    p.linear = true;
  } else {
    p.mtLength = 16;
    p.stLength = 18;
    p.coarseLength = 6;
    p.signalPeriods = 64;
    p.interpolation = 4096;
  }
  p.bissSerial = linear ? 0x00003001 : 0x00002001;
  p.deviceId = {0x00, 0x53, 0x34, 0x00, 0x04, static_cast<uint8_t>(linear ? 0x02 : 0x01)};
  return p;
}

EncoderProfile Foreign() {
  EncoderProfile p;
  p.name = "foreign";
  p.family = Family::Foreign;
  p.typeText = "";
  p.mtLength = 12;
  p.stLength = 17;
  p.coarseLength = 5;
  p.signalPeriods = 32;
  p.interpolation = 4096;
  p.bissSerial = 0x12345678;
  p.deviceId = {0x4D, 0x55, 0x31, 0x35, 0x30, 0x00};
  p.manufacturer = {0x69, 0x43};  // "iC"
  // Moves the EDS, profile and user banks to 1..6; Layout marks this family as not the maker.
  p.edsBank = 1;
  p.profileBank = 2;
  p.userFirst = 3;
  p.userLast = 6;
  return p;
}

// Rebuilds every profile on each call; the order counts, since ProfileNames inserts "none" after
// the first eleven.
std::vector<EncoderProfile> All() {
  return {Kyrin2Old(),
          Kyrin2(),
          Kyrin4(),
          Halgo(),
          HalgoBbm4(),
          Tavo(),
          Brenna(),
          GenericFw4(),
          Sorel(false),
          Sorel(true),
          Foreign(),
          // Firmware thresholds: 4 error-map banks, old debug page, no write
          // protect (2.2.7 build 1500); multiturn arc and writable write
          // protect, no calibration arc (2.3.8 build 2300).
          Kyrin2Variant("kyrin2-fw2.2", {2, 2, 7, 1500, 0}),
          Kyrin2Variant("kyrin2-fw2.3", {2, 3, 8, 2300, 0}),
          // Extended serial, calibration time-out and persistent status, yet a
          // writable write protect (2.5.8 build 9570).
          Kyrin2Variant("kyrin2-fw2.5", {2, 5, 8, 9570, 0}),
          // A Kyrin-4 whose firmware has no calibration arc register (4.1).
          Kyrin4Variant("kyrin4-fw4.1", {4, 1, 5, 9100, 0x4B410001})};
}

}  // namespace

std::vector<std::string> ProfileNames() {
  std::vector<std::string> names;
  for (const auto& p : All()) names.push_back(p.name);
  // Index 11 is just after "foreign", so "none" separates the family profiles from the firmware
  // variants.
  names.insert(names.begin() + 11, "none");
  return names;
}

std::optional<EncoderProfile> FindProfile(const std::string& name) {
  for (auto& p : All())
    if (p.name == name) return p;
  return std::nullopt;
}

std::unique_ptr<Box> MakeBox(const std::string& profile, meridot::Host& host, uint32_t seed) {
  // "none" gives a Box with no encoder; an unknown name gives nullptr instead of a Box.
  if (profile == "none") return std::make_unique<Box>(host, nullptr, seed);
  auto p = FindProfile(profile);
  if (!p) return nullptr;
  // The same seed goes to the Box and to its Encoder.
  return std::make_unique<Box>(host, std::make_unique<Encoder>(std::move(*p), host, seed), seed);
}

}  // namespace meridot::sim
