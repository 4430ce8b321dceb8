/*
 * Moves the encoder's zero to its current position and presets its multiturn counter.
 * SetZeroKyrinHalgo and SetZeroSorel each check the encoder type, take one position frame through
 * ZeroPresetPosition and read the page configuration into the view. They then compute the new
 * offset with NewZeroOffset and write the configuration back. The Kyrin/Halgo path also writes a
 * zero counter through ApplyMultiturn before and after that write. The view's edit fields carry
 * values between the reads and writes, and BissErrorText is cleared before each write so a message
 * reports only that write's errors.
 */
#include "config/ZeroPreset.h"

#include <optional>

#include "config/HalgoConfig.h"
#include "config/KyrinConfig.h"
#include "config/SorelConfig.h"

namespace meridot {

namespace {

constexpr const char* kCrLf = "\r\n";

// head + tail, built by appending (the compiler misreads the overlap of a
// literal + string concatenation here).
std::string Join(std::string_view head, std::string_view tail) {
  std::string out;
  out.reserve(head.size() + tail.size());
  out.append(head).append(tail);
  return out;
}

// An empty text means the encoder may be used from that page; a page value outside the three cases
// also gives empty.
std::string PageRefusal(ConfigPage page, uint8_t type) {
  switch (page) {
    case ConfigPage::Kyrin: return KyrinRefusal(type);
    case ConfigPage::Halgo: return HalgoRefusal(type);
    case ConfigPage::Sorel: return SorelRefusal(type);
  }
  return {};
}

// The notice of a write-protected encoder before a preset; it only informs.
void NoticeWriteProtect(ConfigSession& s, ConfigPage page) {
  const ConfigView& v = s.view;
  if (page == ConfigPage::Kyrin) {
    // Kyrin firmware up to kSvnWriteProtect gets no notice; the else branch covers every page
    // other than Kyrin.
    if (s.access.Signature.FWverSVN > kSvnWriteProtect && v.edKC_WriteProtect != "0xA6")
      s.Inform("Kyrin Encoder is write protected.");
  } else if (v.edHC_WriteProtect != "0xA6") {
    s.Inform("Halgo Encoder is write protected.");
  }
}

// Runs the multiturn preset with an empty error text and reports a failure;
// false when it failed.
bool PresetMultiturnZero(ConfigSession& s, ConfigPage page) {
  s.access.BissErrorText.clear();
  ApplyMultiturn(s, page);
  // Success is judged only by whether the error text is still empty after the call, not by the
  // outcome ApplyMultiturn returns.
  if (s.access.BissErrorText.empty()) return true;
  s.Inform(Join("Error writing new multiturn counter. Errors encountered: ", s.access.BissErrorText));
  return false;
}

// The start both zero presets share once the label reads "...": the
// data-sheet display, one frame and its error list. The singleturn position,
// or nullopt after the message (the cursor normal again first).
std::optional<uint32_t> ZeroPresetPosition(ConfigSession& s, BusyCursor& busy) {
  AccessLayer& a = s.access;
  s.Repaint();
  s.EdsDisplay();
  a.ReadPosition();
  if (const std::string errors = ZeroPresetErrors(a); !errors.empty()) {
    // The cursor is released before the message, so the operator does not face a busy cursor while
    // it is shown.
    busy.Release();
    s.Inform(errors);
    return std::nullopt;
  }
  // Only the singleturn part of the frame is used.
  return a.Position.ST_value;
}

std::string StatusHead(int64_t z, uint32_t p) {
  // With z = 100 and p = 5 this gives "Current zero pos: 100", CR LF, "Encoder pos: 5", CR LF; the
  // caller appends the result line.
  return "Current zero pos: " + std::to_string(z) + kCrLf + "Encoder pos: " + std::to_string(p) + kCrLf;
}

// Reports the configuration write of a preset: false when it was refused
// or answered No, so that no new zero is claimed.
bool ReportZeroWrite(ConfigSession& s, ConfigOutcome outcome) {
  // Failed still returns true: the write was attempted and its error text, if any, is shown, while
  // Declined and Refused wrote nothing.
  if (outcome == ConfigOutcome::Declined || outcome == ConfigOutcome::Refused) return false;
  if (!s.access.BissErrorText.empty())
    s.Inform(Join("Error writing new zero position. Errors encountered: ", s.access.BissErrorText));
  return true;
}

}  // namespace

int64_t NewZeroOffset(int64_t z, int64_t p, uint64_t range) {
  // Works in 128 bits, so z + p cannot overflow and a range up to 2^64 - 1 stays positive when
  // made signed.
  const auto r = static_cast<__int128>(range);
  __int128 n = (static_cast<__int128>(z) + p - 2) % r;
  // % keeps the sign of the dividend, so a negative sum is moved up by one range: z = 0, p = 1,
  // range = 4096 gives -1, then 4095; z = 10, p = 1 gives 9.
  if (n < 0) n += r;
  return static_cast<int64_t>(n);
}

std::string ZeroPresetErrors(const AccessLayer& a) {
  std::string list;
  if (a.Position.ErrTimeout) list += "Timeout, ";
  if (a.Position.ErrBit) list += "Error bit, ";
  if (a.Position.ErrCRC) list += "CRC, ";
  if (a.Position.ErrComm != 0) list += "Comm, ";
  if (!a.EdsSummary.CommonChecksumOk) list += "EDS common checksum, ";
  if (!a.EdsSummary.ProfileChecksumOk) list += "EDS Profile checksum, ";
  if (list.empty()) return {};
  return Join("Unable to set zero position. Errors encountered: ", list);
}

ConfigOutcome ApplyMultiturn(ConfigSession& s, ConfigPage page) {
  AccessLayer& a = s.access;
  const uint8_t type = a.EncoderType;
  // The Sorel page is always refused here with kOtherFamilyText; the Kyrin and Halgo pages use
  // their own type check.
  if (const std::string why = page == ConfigPage::Sorel ? std::string(kOtherFamilyText) : PageRefusal(page, type);
      !why.empty()) {
    s.Refuse(why);
    return ConfigOutcome::Refused;
  }
  // The configuration is read first so the write-protect field in the view is current; the notice
  // only informs, and the write goes ahead.
  if ((type == kTypeKyrin2 && a.Signature.FWverSVN > kSvnWriteProtect) || type == kTypeKyrin4) {
    ReadKyrinConfig(s);
    if (s.view.edKC_WriteProtect != "0xA6") s.Inform("Kyrin Encoder is write protected.");
  } else if (IsHalgo(type)) {
    ReadHalgoConfig(s);
    if (s.view.edHC_WriteProtect != "0xA6") s.Inform("Halgo Encoder is write protected.");
  }
  // Counter location: bank 3 from 0x14 by default, bank 0 from 0x04 for kTypeHalgo, and bank 0
  // from 0x14 for kTypeKyrin2.
  uint8_t bank = 3, base = 0x14;
  if (type == kTypeHalgo) bank = 0, base = 0x04;
  if (type == kTypeKyrin2) bank = 0;
  const std::string& field = page == ConfigPage::Halgo ? s.view.edHC_multiturn : s.view.edKC_multiturn;
  bool ok = a.WriteRegister(kBankSelectRegister, bank);
  if (ok) {
    int64_t value = EditNumber(field);
    // A negative entry is taken as its MtLength-bit two's complement: with MtLength 16, -1 becomes
    // 65535.
    if (value < 0) value += int64_t{1} << a.MtLength;
    const auto bits = static_cast<uint32_t>(static_cast<uint64_t>(value) & 0xFFFFFFFFu);
    // Writes the low 32 bits high byte first to base .. base+3, so 65535 gives 0x00, 0x00, 0xFF,
    // 0xFF; the loop stops at the first failed write, and SaveToFlash runs only when all four
    // succeeded.
    for (int i = 0; i < 4 && ok; ++i)
      ok = a.WriteRegister(static_cast<uint8_t>(base + i), static_cast<uint8_t>(bits >> (8 * (3 - i))));
    ok = ok && a.SaveToFlash(kCommandMultiturn);
  }
  if (ok) return ConfigOutcome::Done;
  s.LogError();
  return ConfigOutcome::Failed;
}

ConfigOutcome SetZeroKyrinHalgo(ConfigSession& s, ConfigPage page) {
  AccessLayer& a = s.access;
  ConfigView& v = s.view;
  if (const std::string why = PageRefusal(page, a.EncoderType); !why.empty()) {
    s.Refuse(why);
    return ConfigOutcome::Refused;
  }
  BusyCursor busy(s.host);
  // Both labels show "...", so whichever page is visible shows that the preset is under way.
  v.lblKyrinZeroStatus = v.lblHalgoZeroStatus = "...";
  const std::optional<uint32_t> position = ZeroPresetPosition(s, busy);
  // A frame or data-sheet error ends the preset as Refused after its message, before any
  // configuration is read or written.
  if (!position) return ConfigOutcome::Refused;
  const uint64_t range = SingleturnRange(a.StLength);
  const uint32_t p = *position;
  if (page == ConfigPage::Kyrin)
    ReadKyrinConfig(s);
  else
    ReadHalgoConfig(s);
  NoticeWriteProtect(s, page);

  // Both multiturn fields are set to 0 because ApplyMultiturn takes the page's field as the
  // counter value.
  v.edKC_multiturn.assign(1, '0');
  v.edHC_multiturn.assign(1, '0');
  const bool multiturn = a.MtLength > 0;
  // Without multiturn bits the counter counts as set.
  bool multiturnSet = !multiturn || PresetMultiturnZero(s, page);

  // The current offset comes from the edit field that the configuration read just filled.
  const int64_t z = EditNumber(page == ConfigPage::Halgo ? v.edHC_ZeroOffset : v.edKC_ZeroOffset);
  v.lblKyrinZeroStatus = StatusHead(z, p);
  const int64_t n = NewZeroOffset(z, p, range);
  // Both offset fields get the new value, so the write takes it from whichever page is used.
  v.edKC_ZeroOffset = v.edHC_ZeroOffset = std::to_string(n);

  a.BissErrorText.clear();
  const ConfigOutcome write = page == ConfigPage::Kyrin ? WriteKyrinConfig(s) : WriteHalgoConfig(s);
  const bool written = ReportZeroWrite(s, write);

  // The counter is preset a second time after the configuration write, and both presets must
  // succeed for multiturnSet to stay true.
  if (multiturn) multiturnSet = PresetMultiturnZero(s, page) && multiturnSet;
  std::string tail = written ? "New zero pos: " + std::to_string(n) : std::string(kZeroNotWrittenText);
  tail.append(kCrLf).append("Multiturn preset: 0");
  v.lblKyrinZeroStatus.append(tail);
  // The Kyrin label is the one built up; the Halgo label is a copy of it.
  v.lblHalgoZeroStatus = v.lblKyrinZeroStatus;
  // The status text is finished as always, but a counter that was not set
  // is not a zero preset done (meridot-cli exits 1 on it).
  return write == ConfigOutcome::Done && !multiturnSet ? ConfigOutcome::Failed : write;
}

ConfigOutcome SetZeroSorel(ConfigSession& s) {
  AccessLayer& a = s.access;
  ConfigView& v = s.view;
  if (const std::string why = SorelRefusal(a.EncoderType); !why.empty()) {
    s.Refuse(why);
    return ConfigOutcome::Refused;
  }
  BusyCursor busy(s.host);
  v.lblSorelZeroStatus = "...";
  const std::optional<uint32_t> position = ZeroPresetPosition(s, busy);
  if (!position) return ConfigOutcome::Refused;
  const uint64_t range = SingleturnRange(a.StLength);
  const uint32_t p = *position;
  ReadSorelConfig(s);
  const int64_t z = EditNumber(v.edSorelZero);
  v.lblSorelZeroStatus = StatusHead(z, p);
  const int64_t n = NewZeroOffset(z, p, range);
  v.edSorelZero = std::to_string(n);
  a.BissErrorText.clear();
  const ConfigOutcome write = WriteSorelConfig(s);
  const bool written = ReportZeroWrite(s, write);
  // There is no counter step here, so the outcome is that of the configuration write alone.
  v.lblSorelZeroStatus += written ? "New zero pos: " + std::to_string(n) : std::string(kZeroNotWrittenText);
  return write;
}

}  // namespace meridot
