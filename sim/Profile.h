#pragma once
// What one kind of encoder is: identification data, frame lengths, data
// sheet figures, bank numbers. Profiles.cpp holds the table of them; the
// encoder model builds its registers from one.

#include <array>
#include <cstdint>
#include <string>

namespace meridot::sim {

enum class Family {
  Kyrin2Old,    // classic layout, firmware major 1 in bank 0 at 0x2F
  Kyrin2,       // classic layout, firmware major 2
  Kyrin4,       // FW 4 signature in bank 2, part number "QH..."
  Halgo,        // classic layout, part number "VT..."
  HalgoBbm4,    // FW 4, part number "VT..."
  Tavo,         // classic layout, part number "QF..."
  Brenna,       // third-party interface chip, known by its device identifier
  GenericFw4,   // FW 4 with a part number of no known family
  SorelRotary,  // FW 4, "GNP"/"GLP"/"GNS"/"GLS"
  SorelLinear,  // FW 4, "GNT"/"GLT"
  Foreign,      // another maker's encoder
};

struct FirmwareVersion {
  uint16_t major = 0;
  uint16_t minor = 0;
  uint16_t comm = 0;
  uint32_t svn = 0;
  uint32_t hash = 0;  // FW 4 only
};

struct EncoderProfile {
  std::string name;      // profile name, as given to --encoder / --simulate
  Family family = Family::Kyrin2;
  std::string typeText;  // the type the tool should show, e.g. "Kyrin-2"
  std::string partNumber;
  std::string serialNumber;
  std::string extendedSerial;  // bank 1 of classic encoders
  FirmwareVersion fw;

  uint8_t mtLength = 16;
  uint8_t stLength = 19;
  uint8_t coarseLength = 7;  // EDS coarse bits; fine = stLength - coarse
  uint32_t signalPeriods = 128;
  uint32_t interpolation = 4096;
  bool linear = false;

  uint32_t bissSerial = 0;
  std::array<uint8_t, 6> deviceId{};     // registers 0x78..0x7D
  std::array<uint8_t, 2> manufacturer{0x56, 0x4B};  // registers 0x7E, 0x7F

  uint8_t edsBank = 32;
  uint8_t profileBank = 33;
  uint8_t userFirst = 34;
  uint8_t userLast = 41;

  int codeLength = 7;             // code bits of the ring (debug page)
  double nominalSignal = 2300;    // signal level at the nominal air gap
  double temperature = 36;        // degrees Celsius
  uint32_t calDurationMs = 3000;  // how long self-calibration keeps the encoder busy
  uint32_t powerUpMs = 80;        // silence after the supply comes on
};

}  // namespace meridot::sim
