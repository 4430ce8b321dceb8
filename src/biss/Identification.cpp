// Identification of the connected encoder from its direct registers, bank 0
// and bank 1 (classic layout) or bank 2 (FW 4 layout), or from the interface
// chip's configuration byte (Brenna).

#include <algorithm>
#include <iterator>
#include <string_view>

#include "biss/AccessLayer.h"
#include "biss/IdText.h"
#include "biss/PositionFrame.h"

namespace meridot {
namespace {

// Index into the direct-register block read at 0x40.
constexpr int Direct(int address) { return address - 0x40; }

// The six device-ID bytes at direct registers 0x78 to 0x7D that mark a Brenna encoder; they are
// compared byte for byte.
constexpr uint8_t kBrennaDeviceId[6] = {0x58, 0x4B, 0x32, 0x37, 0xC0, 0xC3};
// The firmware major value at direct register 0x77 that selects the bank-2 layout.
constexpr uint8_t kFw4Generation = 4;

bool StartsWith(std::string_view text, std::string_view prefix) {
  // substr clamps to the text, so a text shorter than the prefix never matches.
  return text.substr(0, prefix.size()) == prefix;
}

// Converts count register bytes from index first to text and keeps only ID characters, so padding
// and other bytes drop out.
std::string Text(const TBiSS_bank& bank, int first, int count) {
  return CleanIdText(BytesAsText(bank.data() + first, count));
}

}  // namespace

// Resets the summary, the signature texts and versions, and the type, then reads the 64 direct
// registers 0x40 to 0x7F once. Brenna goes through its interface chip, firmware major 4 through
// bank 2, and everything else through a part-number prefix and banks 0 and 1. On false,
// BissErrorText says why, and the fields filled so far keep their values.
bool AccessLayer::IdentifyEncoder() {
  auto& d = DirectRegisterSummary;
  d = TDirectRegisterSummary{};
  d.EdsBank = kUnknownBank;
  Signature.SerialNumber.clear();
  Signature.PartNumber.clear();
  Signature.SerialDecoded.clear();
  Signature.ExtendedSerial.clear();
  Signature.FWverStr.clear();
  Signature.FWverMajor = Signature.FWverMinor = Signature.FWverComm = Signature.FWverSVN = 0;
  EncoderType = kTypeNone;

  if (!ReadRegisters(0x40, 64)) {
    BissErrorText = "Reading direct access registers failed. (0x40, x64)";
    return false;
  }
  // Copied because the steps below reuse RegisterBuffer for bank reads, which would overwrite the
  // direct block.
  const TBiSS_bank direct = RegisterBuffer;
  d.DeviceId = BigEndian(direct, Direct(0x78), 6);
  // Register 0x7E is the high byte and 0x7F the low byte of the manufacturer ID.
  d.ManufacturerId = static_cast<uint16_t>(direct[Direct(0x7E)] * 256 + direct[Direct(0x7F)]);

  const bool brenna =
      std::equal(std::begin(kBrennaDeviceId), std::end(kBrennaDeviceId), direct.begin() + Direct(0x78));
  // Brenna: type and frame lengths only; the identification texts do not
  // apply to its interface chip. A failed chip read leaves the rest unknown.
  if (brenna && !IdentifyBrenna()) return false;
  // The summary always comes from the direct registers, also for a Brenna
  // encoder whose chip read replaced the register buffer (its chip-derived
  // single-cycle data length stays).
  d.EdsBank = direct[Direct(0x41)];
  d.ProfileId = direct[Direct(0x42)];
  // A Brenna encoder keeps the data length that IdentifyBrenna derived from the configuration
  // byte.
  if (!brenna) d.ScdLength = direct[Direct(0x43)];
  d.BissSerial = static_cast<uint32_t>(BigEndian(direct, Direct(0x44), 4));
  // The serial number is cleared again at the end when the serial number text is longer than 8
  // characters.
  Signature.SerialDecoded = Base36Six(d.BissSerial);

  bool result = false;
  bool skipTail = false;
  if (brenna) {
    result = true;
  } else {
    Signature.FWverMajor = direct[Direct(0x77)];
    // Generic FW4 is set before the bank-2 read and is narrowed there only when a known prefix
    // matches.
    if (Signature.FWverMajor == kFw4Generation) {
      EncoderType = kTypeGenericFw4;
      result = IdentifyFw4();
      if (!result) return false;
    } else {
      Signature.PartNumber = Text(direct, Direct(0x64), 21);
      const std::string& pn = Signature.PartNumber;
      // The three prefixes differ in their first two characters, so at most one matches; a part
      // number with none of them stays kTypeNone and ends with the error below.
      if (StartsWith(pn, "QD")) EncoderType = kTypeKyrin2;
      if (StartsWith(pn, "VT")) EncoderType = kTypeHalgo;
      if (StartsWith(pn, "QF")) EncoderType = kTypeTavo;
      if (EncoderType == kTypeNone) {
        BissErrorText = "Unknown BiSS encoder type! Part number: \"" + pn +
                        "\", Firmware ver.: " + std::to_string(Signature.FWverMajor);
        return false;
      }
      Signature.SerialNumber = Text(direct, Direct(0x5C), 8);
      // skipTail is set only when the bank-1 extended serial cannot be read. The encoder still
      // counts as identified, but the ring size and serial-length steps below are skipped.
      result = IdentifyClassic(skipTail);
      if (!result) return false;
    }
  }
  if (skipTail) return result;

  if (IsHalgo(EncoderType))
    Signature.RingMagnetSize = static_cast<int32_t>(ParseDecimal(Mid(Signature.PartNumber, 11, 2)).value_or(0));
  else
    Signature.RingMagnetSize = 0;
  // A serial number longer than 8 characters can only come from the 16-byte FW 4 field.
  if (Signature.SerialNumber.size() > 8) Signature.SerialDecoded.clear();
  return result;
}

// Sets the type first, so it stays Brenna even when a read fails. Selects bank 0, reads the bank
// register back, then reads 4 registers from 0x00, of which only the first byte, the
// configuration, is used.
bool AccessLayer::IdentifyBrenna() {
  EncoderType = kTypeBrenna;
  if (!SelectBank(0)) {
    BissErrorText = "icnq: Write bank select register failed.";
    return false;
  }
  if (!ReadRegisters(0x40, 1)) {
    BissErrorText = "icnq: Reading bank select register failed.";
    return false;
  }
  if (!ReadRegisters(0x00, 4)) {
    BissErrorText = "icnq: Reading configuration failed.";
    return false;
  }
  const uint8_t config = RegisterBuffer[0];
  // The low 5 bits give the resolution, accepted only from 3 to 13, so singleturn = 16 -
  // resolution lies between 3 and 13 bits. For example, config 0x45 gives resolution 5, so 11
  // singleturn bits, and bits 6 and 5 equal 2, so 12 multiturn bits, 23 data bits in all.
  const int resolution = config & 0x1F;
  if (resolution < 3 || resolution > 13) {
    BissErrorText = "icnq: Unknown resolution.";
    return false;
  }
  static constexpr uint8_t kMultiturnBits[4] = {0, 8, 12, 24};
  // Bits 6 and 5 of the configuration index this table.
  MtLength = kMultiturnBits[(config >> 5) & 3];
  StLength = static_cast<uint8_t>(16 - resolution);
  EdsSummary.Ch1DataLength = static_cast<uint8_t>(MtLength + StLength);
  DirectRegisterSummary.ScdLength = EdsSummary.Ch1DataLength;
  return true;
}

// Reads 8 version registers from bank 0 at 0x2F as four big-endian 16-bit numbers. A Kyrin-2 whose
// major there is not 2 becomes Kyrin-2 OLD, and the version is read again at 0x33. A failed bank
// select or version read returns false; a failed extended-serial read still returns true.
bool AccessLayer::IdentifyClassic(bool& skipTail) {
  if (!SelectBank(0)) {
    BissErrorText = "Write bank select register failed.";
    return false;
  }
  if (!ReadRegisters(0x2F, 8)) {
    BissErrorText = "Read FW VER registers failed.";
    return false;
  }
  auto& s = Signature;
  s.FWverMajor = static_cast<uint32_t>(BigEndian(RegisterBuffer, 0, 2));
  if (EncoderType == kTypeKyrin2 && s.FWverMajor != 2) {
    // The old Kyrin-2 firmware keeps its version four registers further on.
    EncoderType = kTypeKyrin2Old;
    if (!ReadRegisters(0x33, 8)) {
      BissErrorText = "Read FW VER OLD A2 registers failed.";
      return false;
    }
  }
  // Parsed again from whichever read came last, so the old layout replaces the major read above.
  s.FWverMajor = static_cast<uint32_t>(BigEndian(RegisterBuffer, 0, 2));
  s.FWverMinor = static_cast<uint32_t>(BigEndian(RegisterBuffer, 2, 2));
  s.FWverComm = static_cast<uint32_t>(BigEndian(RegisterBuffer, 4, 2));
  s.FWverSVN = static_cast<uint32_t>(BigEndian(RegisterBuffer, 6, 2));
  s.FWverStr = std::to_string(s.FWverMajor) + "." + std::to_string(s.FWverMinor) + "." +
               std::to_string(s.FWverComm) + "." + std::to_string(s.FWverSVN);
  // Only a minor version of 5 or more has the extended serial in bank 1.
  if (s.FWverMinor >= 5) {
    // A failure here still identifies the encoder; the text tells what is missing.
    if (!SelectBank(1)) {
      BissErrorText = "Write bank select register failed.";
      skipTail = true;
      return true;
    }
    if (!ReadRegisters(0x00, 16)) {
      BissErrorText = "Read Extended Serial registers failed.";
      skipTail = true;
      return true;
    }
    s.ExtendedSerial = Text(RegisterBuffer, 0, 16);
  }
  return true;
}

// Reads all of bank 2 and takes the serial, part number and version from fixed offsets. Later
// prefix checks win, but the prefixes are disjoint; with no match the type stays Generic FW4. The
// checksum is checked after every field is filled, so a failed checksum returns false with those
// fields already set.
bool AccessLayer::IdentifyFw4() {
  if (!SelectBank(2)) {
    BissErrorText = "FW 4: Write bank select register failed.";
    return false;
  }
  if (!ReadRegisters(0x00, 64)) {
    BissErrorText = "FW 4: Read bank 2 failed.";
    return false;
  }
  const TBiSS_bank& b = RegisterBuffer;
  auto& s = Signature;
  s.SerialNumber = Text(b, 0x00, 16);
  s.PartNumber = Text(b, 0x14, 20);
  const std::string& pn = s.PartNumber;
  if (StartsWith(pn, "QH")) EncoderType = kTypeKyrin4;
  if (StartsWith(pn, "VT")) EncoderType = kTypeHalgoBbm4;
  for (const char* code : {"GNP", "GLP", "GNS", "GLS"})
    if (StartsWith(pn, code)) EncoderType = kTypeSorelRotary;
  for (const char* code : {"GNT", "GLT"})
    if (StartsWith(pn, code)) EncoderType = kTypeSorelLinear;
  s.FWverMajor = static_cast<uint32_t>(BigEndian(b, 0x28, 2));
  s.FWverMinor = static_cast<uint32_t>(BigEndian(b, 0x2A, 2));
  s.FWverComm = static_cast<uint32_t>(BigEndian(b, 0x2C, 2));
  // Unlike the classic layout, the SVN and the hash are 4 bytes each.
  s.FWverSVN = static_cast<uint32_t>(BigEndian(b, 0x2E, 4));
  s.FWverHash = static_cast<uint32_t>(BigEndian(b, 0x32, 4));
  // The hash is printed as 8 zero-padded hex digits: 0xABCD becomes "0000ABCD".
  s.FWverStr = std::to_string(s.FWverMajor) + "." + std::to_string(s.FWverMinor) + "." +
               std::to_string(s.FWverComm) + "." + std::to_string(s.FWverSVN) + "." + HexText(s.FWverHash, 8);
  if (!BankChecksumOk(b)) {
    BissErrorText = "FW 4: Encoder signature Checksum failed";
    return false;
  }
  return true;
}

// Looks up the nominal installation distance from the ring size, with one table for Halgo BBM 4
// and another for every other type. Sizes not listed, including 0 from a failed parse, give 0.0.
void AccessLayer::SetNominalInstallationDistance() {
  const int32_t size = Signature.RingMagnetSize;
  double distance = 0.0;
  if (EncoderType == kTypeHalgoBbm4) {
    if (size == 12 || size == 30) distance = 3.5;
    else if (size == 22) distance = 5.5;
  } else {
    if (size == 12 || size == 30) distance = 4.0;
    else if (size == 16) distance = 5.5;
    else if (size == 22) distance = 6.5;
  }
  Signature.NominalInstallationDistance = distance;
}

}  // namespace meridot
