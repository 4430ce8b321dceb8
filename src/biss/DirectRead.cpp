/*
 * Runs the direct-register read for the window. ReadDirectRegisters clears the layer's
 * identification records, reads registers 0x40 to 0x7F, builds their panel texts and the first
 * page steps, and, for the maker's manufacturer ID, identifies the encoder and reads its data
 * sheet. ShowIdentification then derives the ring code, code length, clock and air-gap
 * coefficients, and calls FamilySetup, which adds the family's pages and writes the position
 * scaling into layer.Settings. Any failed read goes through ErrorExit and returns at once. The
 * window gets everything as plain values in DirectReadResult, while the layer's records are
 * changed in place.
 */
#include "biss/DirectRead.h"

#include <cstdio>

#include "biss/FrameLengths.h"
#include "biss/IdText.h"

namespace meridot {
namespace {

// The buffer starts at register 0x40, so register 0x44 is index 4.
constexpr int Direct(int address) { return address - 0x40; }

std::string Hex2(uint8_t v) { return HexText(v, 2); }

// Bytes outside printable ASCII (0x20 to 0x7E) become '?', so each byte stays one character.
char Shown(uint8_t byte) { return byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?'; }

std::string Fixed2(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return buf;
}

// rfind from position 0 can only match at the start, so this is a prefix test.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

PageStep Tab(const char* name, bool visible, bool active = false) { return PageStep::Tab(name, visible, active); }

// Records the layer's error text twice, once for the log and once as a message box; an ErrComm
// below -1 also asks the window to search for the interface again.
void ErrorExit(AccessLayer& layer, DirectReadResult& r) {
  r.ok = false;
  r.logLines.push_back("Error (" + layer.BissErrorText + ")");
  r.messages.push_back("Error: " + layer.BissErrorText);
  r.searchInterfaceAgain = layer.Position.ErrComm < -1;
}

// Ring codes that are not listed, including the 222 fallback for an unreadable part number, give
// 1.0.
float RingDiameter(int64_t ring) {
  switch (ring) {
    case 22: return 18.3f;
    case 29: return 23.7f;
    case 39: return 33.4f;
    case 49: return 42.1f;
    case 53: return 45.8f;
    case 64: return 57.3f;
    case 80: return 72.8f;
    case 115: return 109.096f;
    case 150: return 143.398f;
    default: return 1.0f;
  }
}

// K and N come from the ring and part number for Kyrin4, and from the code length for the others.
// Lengths outside 5 to 9 leave both at 0. The two overrides at the end run last, so they win: code
// length 8 on Kyrin2 with FWverMinor 9 gets N 748 instead of 682.
void AirGap(const AccessLayer& layer, int64_t ring, uint8_t codeLength, DirectReadResult& r) {
  const std::string& pn = layer.Signature.PartNumber;
  float k = 0, n = 0;
  if (layer.EncoderType == kTypeKyrin4) {
    k = -71.6197f;
    n = ring == 115 ? 760.0f : ring == 150 ? 750.0f : 755.0f;
    // Index 11 is the twelfth character. S, T, U, V, W or Z there replaces both values, the
    // ring-based N included.
    if (pn.size() >= 12 && std::string("STUVWZ").find(pn[11]) != std::string::npos) {
      k = -352.3f;
      n = 2848.5f;
    }
  } else {
    switch (codeLength) {
      case 5: k = -119.3662f, n = 1236.0f; break;
      case 6: k = -95.493f, n = 977.1f; break;
      case 7: k = -83.5563f, n = 846.1f; break;
      case 8: k = -71.6197f, n = 682.0f; break;
      case 9: k = -70.2934f, n = 735.0f; break;
      default: break;
    }
  }
  if (StartsWith(pn, "QD115") && layer.Signature.FWverSVN < 9860) n = 695.0f;
  if (codeLength == 8 && layer.EncoderType == kTypeKyrin2 && layer.Signature.FWverMinor >= 9) n = 748.0f;
  r.AirGapK = k;
  r.AirGapN = n;
}

// Pages, scaling and units of the identified family.
void FamilySetup(AccessLayer& layer, DirectReadResult& r) {
  const uint8_t type = layer.EncoderType;
  const std::string& pn = layer.Signature.PartNumber;
  auto& pages = r.pages;
  // Pushes the hide step and the two tabs shared by most families. The Tavo branch skips it, so no
  // hide step comes before its tabs.
  auto common = [&pages] {
    pages.push_back(PageStep::Do(PageStep::HidePageControl));
    pages.push_back(Tab("TabBissRegisters", false));
    pages.push_back(Tab("TabEncoderIdentification", true));
  };
  // Sets 360/1 scaling in degrees, calling NominatorChange only after both values are set.
  auto degreesAndLengths = [&layer, &r] {
    layer.Settings.Nominator = 360;
    layer.Settings.Denominator = 1;
    NominatorChange(layer);
    // The lengths the data sheet gave go into the length settings first.
    SetFrameLengths(layer, layer.MtLength, layer.StLength);
    layer.Settings.Unit = "deg";
    r.positionSettingsChanged = true;
  };
  if (IsKyrin(type)) {
    common();
    pages.push_back(Tab("TabKyrinConfig", true));
    pages.push_back(Tab("TabCalibration", true));
    pages.push_back(Tab("TabKyrinStatus", true, true));
    degreesAndLengths();
    // ShowIdentification runs AirGap before FamilySetup, so both optionals hold values here.
    r.lblInstallCoeff = "K = " + Fixed2(*r.AirGapK) + "\r\nN = " + Fixed2(*r.AirGapN);
  } else if (IsHalgo(type)) {
    common();
    pages.push_back(Tab("TabHalgoConfig", true));
    pages.push_back(Tab("TabHalgoStatus", true, true));
    pages.push_back(Tab("TabCalibration", true));
    layer.SetNominalInstallationDistance();
    degreesAndLengths();
    // True only when the first 'Y' in the part number is at index 9.
    const bool yTenth = pn.find('Y') == 9;
    // The fields are grpHalgo4BBM, grpHalgo1BBM and bbm4Controls, in that order.
    r.halgo = HalgoSetup{type == kTypeHalgoBbm4 && yTenth, type == kTypeHalgo && yTenth, type == kTypeHalgoBbm4};
  } else if (type == kTypeTavo) {
    pages.push_back(Tab("TabKyrinConfig", true));
    pages.push_back(Tab("TabKyrinStatus", true, true));
    // The nominator comes from Mid(pn, 7, 3), or 1 when that is not a decimal number, and is then
    // clamped.
    layer.Settings.Nominator = ClampNominator(ParseDecimal(Mid(pn, 7, 3)).value_or(1));
    layer.Settings.Denominator = 10000;
    NominatorChange(layer);
    layer.Settings.Unit = "mm";
    r.positionSettingsChanged = true;
  } else if (type == kTypeSorelRotary) {
    common();
    pages.push_back(Tab("TabSorelStatus", true, true));
    pages.push_back(Tab("TabSorelConfig", true));
    pages.push_back(Tab("TabCalibration", true));
    // An 'F' as the third character appends a second TabCalibration step that is not visible.
    // Because steps apply in order, it hides the tab shown one step earlier.
    if (pn.size() >= 3 && pn[2] == 'F') pages.push_back(Tab("TabCalibration", false));
  } else if (type == kTypeSorelLinear) {
    layer.Settings.Nominator = 1;
    // The product is taken in 64 bits, so two 32-bit values cannot overflow before clamping; 1000
    // periods times 4096 counts gives 4096000.
    layer.Settings.Denominator = ClampDenominator(static_cast<int64_t>(layer.EdsSummary.SignalPeriods) *
                                                  layer.EdsSummary.InterpolationCounts);
    NominatorChange(layer);
    layer.Settings.Unit = "mm";
    r.positionSettingsChanged = true;
    common();
    pages.push_back(Tab("TabSorelStatus", true, true));
    pages.push_back(Tab("TabSorelConfig", true));
    pages.push_back(Tab("TabCalibration", false));
  }
  // Every path ends with ShowPageControl, types matching no branch included.
  pages.push_back(PageStep::Do(PageStep::ShowPageControl));
  r.debugRecording = IsKyrin(type);
}

// Fills the identification panels and window fields from the signature, then runs AirGap and
// FamilySetup in that order.
void ShowIdentification(AccessLayer& layer, DirectReadResult& r) {
  const auto& s = layer.Signature;
  const uint8_t type = layer.EncoderType;
  r.pnlEncoderType = EncoderTypeText(type);
  r.pnlNorvaSerial = s.SerialNumber;
  r.pnlNorvaIdent = s.PartNumber;
  r.pnlNorvaExtSerial = s.ExtendedSerial;

  // Mid(PartNumber, 3, 3) gives the ring code, or 222 when it is not decimal.
  const int64_t ring = ParseDecimal(Mid(s.PartNumber, 3, 3)).value_or(222);
  r.ringCode = static_cast<int>(ring);
  // The thresholds run from largest to smallest, so the last match wins. Ring 64 passes the 150
  // and 80 tests and gets 8, 222 stays at 10, and a QF5 prefix forces 5 whatever the ring.
  uint8_t codeLength = 10;
  if (ring <= 150) codeLength = 9;
  if (ring <= 80) codeLength = 8;
  if (ring <= 49) codeLength = 7;
  if (ring <= 29) codeLength = 6;
  if (StartsWith(s.PartNumber, "QF5")) codeLength = 5;
  r.EncDolzinaKode = codeLength;
  const std::size_t y06 = s.PartNumber.find("Y06"), j0 = s.PartNumber.find("J0");
  // "Y06" or "J0" found anywhere but at index 0 selects 64. Otherwise EncClockMhz stays nullopt.
  if ((y06 != std::string::npos && y06 > 0) || (j0 != std::string::npos && j0 > 0)) r.EncClockMhz = 64;
  r.PremerKodeRinga = RingDiameter(ring);

  // A Brenna encoder has no data sheet read, so its periods say nothing.
  if (type != kTypeBrenna) {
    if (layer.EdsSummary.SignalPeriods == 0)
      r.messages.push_back("BiSS EDS -> SIP_CNT (Number of periods) has invalid value!");
    if (layer.EdsSummary.InterpolationCounts == 0)
      r.messages.push_back("BiSS EDS -> SIP_RES (Interpolation) has invalid value!");
  }
  // Must come before FamilySetup, whose Kyrin branch dereferences AirGapK and AirGapN.
  AirGap(layer, ring, codeLength, r);
  FamilySetup(layer, r);

  r.pnlEncoderFWrev = s.FWverStr;
  r.identificationText = "Part number: " + s.PartNumber + "\r\nSerial BiSS: 0x" +
                         HexText(layer.DirectRegisterSummary.BissSerial, 8) + "\r\nSerial number: " +
                         s.SerialNumber + "\r\nFirmware: " + s.FWverStr;
}

// Warns when the firmware is neither 2.x (minor at least 3, comm at least 8) nor major 4, but
// still sets the gates. On Kyrin2, SVN 9600 leaves writeProtect off while mtArc and
// persistentStatus are on.
void KyrinGates(AccessLayer& layer, DirectReadResult& r) {
  const auto& s = layer.Signature;
  const bool kyrin4 = layer.EncoderType == kTypeKyrin4;
  if (!(s.FWverMajor == 2 && s.FWverMinor >= 3 && s.FWverComm >= 8) && s.FWverMajor != 4)
    r.messages.push_back("FW version of the encoder (" + s.FWverStr +
                         ") is not compatible with this software version.");
  KyrinFeatureGates g;
  g.writeProtect = (s.FWverSVN >= 1523 && s.FWverSVN <= 9572) || kyrin4;
  g.mtArc = s.FWverSVN >= 2211 || kyrin4;
  g.persistentStatus = s.FWverSVN >= 9568 || kyrin4;
  g.extendedSerial = s.FWverMajor == 2 && s.FWverMinor >= 5;
  r.kyrin = g;
}

}  // namespace

// Registers 0x44 to 0x47 are shown as one big-endian 32-bit value and 0x78 to 0x7D as 48 bits. The
// manufacturer hex prints 0x7F's byte first, while the quoted characters put 0x7E's first.
DirectRegisterPanels MakeDirectRegisterPanels(const TBiSS_bank& d) {
  DirectRegisterPanels p;
  p.pnl0x40 = "0x" + Hex2(d[Direct(0x40)]);
  p.pnl0x41 = "0x" + Hex2(d[Direct(0x41)]);
  p.pnl0x42 = "0x" + Hex2(d[Direct(0x42)]);
  p.lbl0x42 = d[Direct(0x42)] == kProfileBP3 ? "Profile BP3" : "Unknown Profile";
  p.pnl0x43 = "0x" + Hex2(d[Direct(0x43)]);
  p.lbl0x43 = "SCD Length = " + std::to_string(d[Direct(0x43)]);
  p.pnl0x44 = "0x" + HexText(BigEndian(d, Direct(0x44), 4), 8);
  p.pnl0x78 = "0x" + HexText(BigEndian(d, Direct(0x78), 6), 12);
  const uint8_t lo = d[Direct(0x7E)], hi = d[Direct(0x7F)];
  p.pnl0x7E = "0x" + Hex2(hi) + Hex2(lo) + " = \"" + Shown(lo) + Shown(hi) + "\"";
  // A substring search is used because the panel text also carries the quoted characters.
  p.lblManufIDTxt = p.pnl0x7E.find("0x4B56") != std::string::npos ? "Norva" : "unknown";
  return p;
}

DirectReadResult ReadDirectRegisters(AccessLayer& layer) {
  DirectReadResult r;
  auto& d = layer.DirectRegisterSummary;
  auto& e = layer.EdsSummary;
  auto& s = layer.Signature;
  // Clearing comes before any read, so a failed read leaves nothing from an earlier encoder.
  d.EdsBank = kUnknownBank;
  e.ProfileBank = e.UserBankFirst = e.UserBankLast = kUnknownBank;
  s.SerialNumber.clear();
  s.PartNumber.clear();
  s.SerialDecoded.clear();
  s.ExtendedSerial.clear();
  s.FWverStr.clear();
  d.DeviceId = 0;
  layer.EncoderType = kTypeNone;

  if (!layer.ReadRegisters(0x40, 64)) {
    ErrorExit(layer, r);
    return r;
  }
  // This is a copy, because later reads such as ReadEds refill RegisterBuffer.
  const TBiSS_bank direct = layer.RegisterBuffer;
  r.registersRead = true;
  r.panels = MakeDirectRegisterPanels(direct);
  d.EdsBank = direct[Direct(0x41)];
  d.ScdLength = direct[Direct(0x43)];
  // Kept for every encoder, so the data-sheet page's profile check always
  // concerns the encoder just read.
  d.ProfileId = direct[Direct(0x42)];
  // The identification attempt below depends on this panel text matching.
  r.maker = r.panels.lblManufIDTxt == "Norva";

  r.pages.push_back(PageStep::Do(PageStep::HidePageControl));
  r.pages.push_back(PageStep::Do(PageStep::HideAllButSystemConfig));
  r.pages.push_back(Tab("TabBissRegisters", true));
  r.pages.push_back(Tab("TabPosition", true, true));
  // The identification tab is shown and made active only when register 0x41 names a data-sheet
  // bank.
  if (d.EdsBank != kUnknownBank) r.pages.push_back(Tab("TabEncoderIdentification", true, true));
  r.pages.push_back(PageStep::Do(PageStep::ShowPageControl));

  if (r.maker) {
    if (!layer.IdentifyEncoder()) {
      ErrorExit(layer, r);
      return r;
    }
    // A Brenna encoder's frame lengths come from its chip; it has no data
    // sheet to read here.
    if (layer.EncoderType != kTypeBrenna && !layer.ReadEds()) {
      ErrorExit(layer, r);
      return r;
    }
    ShowIdentification(layer, r);
  }
  if (IsKyrin(layer.EncoderType)) KyrinGates(layer, r);
  // No FamilySetup branch handles Brenna, so its lengths reach the settings only here.
  if (layer.EncoderType == kTypeBrenna) {
    SetFrameLengths(layer, layer.MtLength, layer.StLength);
    r.positionSettingsChanged = true;
  }
  r.ok = true;
  return r;
}

}  // namespace meridot
