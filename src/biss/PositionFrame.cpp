/*
 * Turns one position-command reply into the position record. It checks the transport result, the
 * timeout text, the length and the characters, then parses the hex frame and splits it with
 * DecodeFrame into CRC, status bits and multiturn and singleturn values. The first failed check
 * sets ErrComm or ErrTimeout, appends its text and returns, and the later fields keep their
 * previous values.
 */
#include "biss/PositionFrame.h"

#include <algorithm>

#include "biss/Crc6.h"
#include "biss/IdText.h"

namespace meridot {

FrameFields DecodeFrame(uint64_t frame, unsigned mtLength, unsigned stLength) {
  // The caps keep the shift below between 0 and 56 bits.
  mtLength = std::min(mtLength, kMaxMtLength);
  stLength = std::min(stLength, kMaxStLength);
  const unsigned length = mtLength + stLength;  // at most 56
  // Data, 2 status bits and 6 CRC bits start at bit 63, so shifting by 56 - length puts the CRC in
  // bits 0 to 5. For example, 12 + 13 = 25 data bits give a shift of 31, with the status in bits 6
  // and 7 and the data in bits 8 to 32.
  const uint64_t v = frame >> (kMaxFrameDataBits - length);
  const unsigned receivedCrc = static_cast<unsigned>(v & 0x3F);
  const unsigned status = static_cast<unsigned>((v >> 6) & 3);
  FrameFields f;
  f.data = v >> 8;  // exactly the length bits remain
  const uint64_t crcInput = (f.data << 2) | status;
  // The first argument is (length + 2) rounded up to multiples of 6, so 27 bits give 5. The
  // received CRC is compared in inverted form.
  f.crcOk = Crc6((length + 2 + 5) / 6, crcInput) == ((~receivedCrc) & 0x3F);
  // The status bits are active low: a 0 bit means the error or the warning is set.
  f.errorActive = (status & 2) == 0;
  f.warningActive = (status & 1) == 0;
  // The multiturn count is read as a signed 16-bit number.
  f.mt = static_cast<int16_t>(static_cast<uint16_t>(f.data >> stLength));
  // With stLength 32, the 64-bit shift gives a full 32-bit mask; with 0, the mask is 0.
  f.st = static_cast<uint32_t>(f.data & ((uint64_t{1} << stLength) - 1));
  return f;
}

namespace {

// "TIMEOUT" in any mix of upper and lower case.
bool ContainsTimeout(const std::string& reply) {
  static constexpr char kWord[] = "TIMEOUT";
  // Clearing bit 0x20 folds a to z onto A to Z, so each position matches only its letter in either
  // case.
  constexpr std::size_t kLength = sizeof kWord - 1;
  for (std::size_t i = 0; i + kLength <= reply.size(); ++i) {
    std::size_t k = 0;
    while (k < kLength && (reply[i + k] & ~0x20) == kWord[k]) ++k;
    if (k == kLength) return true;
  }
  return false;
}

}  // namespace

void ApplyPositionReply(int32_t result, unsigned mtLength, unsigned stLength, TEncoderPosition& p,
                        std::string& errorText) {
  p.ErrComm = result;
  // A nonzero transport result is kept as ErrComm, and the reply is not looked at.
  if (result != 0) {
    errorText += "; Error " + std::to_string(result) + " requesting position data! ";
    return;
  }
  p.ErrTimeout = ContainsTimeout(p.RxData);
  if (p.ErrTimeout) {
    errorText += "; Timeout! ";
    return;
  }
  // The length is checked on the raw reply, before trimming, so any line-end characters count
  // toward the 17.
  if (p.RxData.size() != 17) {
    p.ErrComm = kErrNotSeventeenChars;
    errorText += "; Received data is not 17 chars long! ";
    return;
  }
  // Trimmed and upper case, in place (this runs for every frame).
  std::string& rx = p.RxData;
  std::size_t b = 0, e = rx.size();
  while (b < e && static_cast<unsigned char>(rx[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(rx[e - 1]) <= ' ') --e;
  // The end is erased first so that index b still points at the same start.
  rx.erase(e).erase(0, b);
  for (char& c : rx)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const char first = p.RxData.empty() ? '\0' : p.RxData[0];
  // The first character must be a hex digit; a reply that is empty after trimming gives '\0' and
  // fails here.
  if (!((first >= '0' && first <= '9') || (first >= 'A' && first <= 'F'))) {
    p.ErrComm = kErrUnexpectedFirstChar;
    errorText += "; Received data contains unexpected characters! ";
    return;
  }
  if (p.RxData.find(':') != std::string::npos) {
    p.ErrComm = kErrContainsColon;
    errorText += "; Received data contains unexpected character \":\"! ";
    return;
  }
  // Not a hexadecimal number as a whole: read as 0 (its CRC then fails).
  const uint64_t frame = ParseHex(p.RxData).value_or(0);
  p.RxBinDebug.resize(64);
  // RxBinDebug holds 64 '0' and '1' characters, with bit 63 first.
  for (unsigned i = 0; i < 64; ++i) p.RxBinDebug[63 - i] = static_cast<char>('0' + ((frame >> i) & 1));
  const FrameFields f = DecodeFrame(frame, mtLength, stLength);
  p.ErrCRC = !f.crcOk;
  p.ErrBit = f.errorActive;
  p.WarnBit = f.warningActive;
  p.MTST_value = static_cast<int64_t>(f.data);
  // Without multiturn bits, MT_value keeps its previous value.
  if (std::min(mtLength, kMaxMtLength) > 0) p.MT_value = f.mt;
  p.ST_value = f.st;
}

}  // namespace meridot
