/*
 * Reads the encoder's error map one bank at a time and turns each bank's 64 register bytes into
 * chart points and a byte-sum checksum, then reads the checksums the encoder stores and compares
 * them. ErrorMapLayoutFor picks the layout from the encoder type and firmware minor version. Wide
 * layouts hold signed 16-bit big-endian points; narrow ones hold signed bytes passed through one
 * ErrorMapUnwrap whose offset carries across banks. Progress texts and the final report go both
 * into the result and to the feedback callbacks.
 */
#include "diag/ErrorMapRead.h"

#include <cstdio>

namespace meridot {

namespace {

// The %2d pads the bank to two places: bank 8 gives "Page  8: " and bank 12 gives "Page 12: ".
std::string PageCaption(int bank) {
  char text[16];
  std::snprintf(text, sizeof text, "Page %2d: ", bank);
  return text;
}

}  // namespace

std::optional<Rgb> VerdictColourOf(ChecksumVerdict verdict) {
  if (verdict == ChecksumVerdict::Match) return kVerdictMatch;
  if (verdict == ChecksumVerdict::Mismatch) return kVerdictMismatch;
  return std::nullopt;
}

// Example: previous 120 and raw -120 give a step of -240, so the offset becomes 256 and the point
// is 136. Because previous_ starts at 0, a first signed byte (-128..127) can never trigger a
// shift.
int ErrorMapUnwrap::Next(int raw) {
  const int step = raw - previous_;
  if (step < -150) offset_ += 256;
  if (step > 150) offset_ -= 256;
  previous_ = raw;
  return raw + offset_;
}

// Wide layouts end every "Bank b: c / s" line with CR LF. Narrow layouts put CR LF only between
// pages. Both vectors must hold at least bankCount entries.
std::string ErrorMapChecksumText(const ErrorMapLayout& layout, const std::vector<int>& computed,
                                 const std::vector<int>& stored) {
  std::string text = "Checksum:\r\n";
  for (int k = 0; k < layout.bankCount; ++k) {
    const int bank = layout.firstBank + k;
    const std::string pair = std::to_string(computed[static_cast<std::size_t>(k)]) + " / " +
                             std::to_string(stored[static_cast<std::size_t>(k)]);
    if (layout.wide) {
      text += "Bank " + std::to_string(bank) + ": " + pair + "\r\n";
    } else {
      if (k > 0) text += "\r\n";
      text += PageCaption(bank) + pair;
    }
  }
  return text;
}

ErrorMapReadResult ReadErrorMap(AccessLayer& access, Host& host, const ErrorMapFeedback& feedback) {
  ErrorMapReadResult result;
  // Keeps the latest text in the result and also repaints the label when a callback is set.
  auto show = [&](const std::string& text) {
    result.label = text;
    if (feedback.label) feedback.label(text);
  };
  const auto layout = ErrorMapLayoutFor(access.EncoderType, access.Signature.FWverMinor);
  if (!layout) {
    result.refused = true;
    host.ShowMessage(MessageKind::Error, kErrorMapUnknownType);
    return result;
  }
  // Returns the result as it stands, so points and checksums of banks already read stay and the
  // verdict stays None.
  auto fail = [&] {
    result.logLine = "Error (" + access.BissErrorText + ")";
    return result;
  };

  ErrorMapUnwrap unwrap;
  for (int k = 0; k < layout->bankCount; ++k) {
    const int bank = layout->firstBank + k;
    show("Reading Bank " + std::to_string(bank));
    // The bank is selected through register 0x40 before its 64 bytes are read from 0x00; the light
    // toggles only after a successful select.
    if (!access.WriteRegister(0x40, static_cast<uint8_t>(bank))) return fail();
    if (feedback.toggleLight) feedback.toggleLight();
    if (!access.ReadRegisters(0x00, 64)) return fail();
    const TBiSS_bank& bytes = access.RegisterBuffer;
    for (int i = 0; i < layout->pointsPerBank; ++i) {
      // x continues across banks: point i of bank index k is k * pointsPerBank + i.
      const int x = k * layout->pointsPerBank + i;
      if (layout->wide) {
        // High byte first; the int16_t cast carries the sign, so 0xFF 0xFE gives -2.
        const auto value = static_cast<int16_t>((bytes[static_cast<std::size_t>(2 * i)] << 8) |
                                                bytes[static_cast<std::size_t>(2 * i + 1)]);
        result.points.push_back({x, value});
      } else {
        result.points.push_back({x, unwrap.Next(static_cast<int8_t>(bytes[static_cast<std::size_t>(i)]))});
      }
    }
    // The checksum is the low 8 bits of the sum of every buffer byte, including those past the
    // points: a sum of 300 gives 44.
    int sum = 0;
    for (uint8_t b : bytes) sum += b;
    result.computed.push_back(sum & 0xFF);
  }

  // Bank 0 is selected again, and the read at 0x37 must succeed before any stored checksum is
  // read.
  if (!access.WriteRegister(0x40, 0) || !access.ReadRegisters(0x37, 8)) return fail();
  const int count = layout->bankCount;
  // Wide layouts keep their checksums in sumBank, which must be selected first. Narrow ones read
  // them at sumRegister in bank 0.
  if (layout->wide) {
    if (!access.WriteRegister(0x40, static_cast<uint8_t>(layout->sumBank))) return fail();
    if (!access.ReadRegisters(static_cast<uint8_t>(layout->sumRegister), static_cast<uint8_t>(count))) return fail();
  } else if (!access.ReadRegisters(static_cast<uint8_t>(layout->sumRegister), static_cast<uint8_t>(count))) {
    return fail();
  }
  bool match = true;
  // The stored checksums are the first count buffer bytes; any single difference makes the verdict
  // Mismatch.
  for (int k = 0; k < count; ++k) {
    result.stored.push_back(access.RegisterBuffer[static_cast<std::size_t>(k)]);
    match = match && result.stored.back() == result.computed[static_cast<std::size_t>(k)];
  }
  show(ErrorMapChecksumText(*layout, result.computed, result.stored));
  result.verdict = match ? ChecksumVerdict::Match : ChecksumVerdict::Mismatch;
  return result;
}

}  // namespace meridot
