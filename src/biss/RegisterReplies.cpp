/*
 * Builds the register commands for the interface box and sorts its text replies into outcomes.
 * Each command kind has its own classifier, in which the reply's leading code picks success or an
 * error text that quotes the command and the reply. Read replies also carry up to the buffer's
 * bytes, decoded from hex pairs after a five-character prefix.
 */
#include "biss/RegisterReplies.h"

#include <cstdio>

#include "biss/IdText.h"

namespace meridot {
namespace {

std::string Format(const char* pattern, unsigned first, unsigned second) {
  char buf[24];
  // Every pattern passed here formats two numbers below 256, so the text fits the buffer.
  std::snprintf(buf, sizeof buf, pattern, first, second);
  return buf;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// "<what>" CR LF "CMD: " command " RCV: " reply.
std::string Explained(std::string_view what, std::string_view command, std::string_view reply,
                      std::string_view beforeRcv = " ") {
  std::string t(what);
  t += "\r\nCMD: ";
  t += command;
  t += beforeRcv;
  t += "RCV: ";
  t += reply;
  return t;
}

std::string CommErr(int32_t result) { return "USB Comm Err " + std::to_string(result); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// The count comes before the address: 8 registers at 0x2F gives "R08:047".
std::string ReadCommand(uint8_t address, uint8_t count) { return Format("R%02u:%03u", count, address); }
// The value comes before the address: 180 at 72 gives "Ws180:072".
std::string WriteCommand(uint8_t address, uint8_t value) { return Format("Ws%03u:%03u", value, address); }
// Index 5 with value 180 gives "Wbf05:180".
std::string BufferByteCommand(uint8_t index, uint8_t value) { return Format("Wbf%02u:%03u", index, value); }
// The length comes before the address, as in the read command.
std::string CommitCommand(uint8_t address, uint8_t length) { return Format("Wcn%02u:%03u", length, address); }

// The order of the checks matters: transport result, "Error", then codes 3, 2 and 1, then the
// reply length, then the full-success prefix. An end-of-bank reply that passes keeps its errorText
// even when ok ends up true.
ReadReplyOutcome ClassifyReadReply(std::string_view command, uint8_t count, int32_t transportResult,
                                   std::string_view rawReply) {
  ReadReplyOutcome out;
  const std::string reply = TrimText(rawReply);
  if (transportResult != 0) {
    out.errorText = CommErr(transportResult);
    return out;
  }
  if (StartsWith(reply, "Error")) {
    out.errorText = Explained("Error", command, reply);
    return out;
  }
  if (StartsWith(reply, "3")) {
    out.errorText = Explained("BiSS Timeout", command, reply);
    return out;
  }
  if (StartsWith(reply, "2")) {
    out.errorText = Explained("Address > 127 or DataLength > 64", command, reply);
    return out;
  }
  int toTake = 0;
  if (StartsWith(reply, "1")) {
    // End of bank: characters 3 and 4 give how many registers the box read.
    out.errorText = Explained("End of bank reached", command, reply);
    // "1:05:..." gives 5. Text that is not decimal gives -1, and nothing is taken.
    const int n = static_cast<int>(ParseDecimal(Mid(reply, 3, 2)).value_or(-1));
    if (n == 0) {
      *out.errorText += "\r\nNo data read";
      return out;
    }
    // Never more than was asked for: the buffer holds 64 registers.
    if (n >= 1 && n <= count) toTake = n;
  }
  // The reply must be exactly 5 + 2 characters per register asked for: 8 registers need 21
  // characters.
  if (reply.size() != 2u * count + 5u) {
    out.errorText = Explained("Not enough data received back", command, reply);
    return out;
  }
  // A full success sets errorText to an empty text and takes all count bytes.
  if (StartsWith(reply, "0:00:")) {
    out.errorText = std::string();
    toTake = count;
  }
  if (toTake > static_cast<int>(out.bytes.size())) toTake = 0;
  for (int i = 0; i < toTake; ++i) {
    // Byte i sits at characters 5 + 2i and 6 + 2i, high nibble first: "0:00:B4" gives 180.
    const int hi = HexDigit(reply[5 + 2 * i]), lo = HexDigit(reply[6 + 2 * i]);
    if (hi < 0 || lo < 0) {
      out.errorText = Explained("Received data is not hexadecimal", command, reply);
      // One bad pair clears every byte, and taken stays 0, so ok is false.
      out.bytes.fill(0);
      return out;
    }
    out.bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  out.taken = toTake;
  // ok needs at least one byte, so asking for 0 registers gives "0:00:" with ok false.
  out.ok = toTake > 0;
  return out;
}

// Only the first character of the trimmed reply is used: 0 is success, 1 to 3 are the named
// errors, and anything else is "Unexpected result".
RegisterReplyOutcome ClassifyWriteReply(std::string_view command, int32_t transportResult,
                                        std::string_view rawReply) {
  RegisterReplyOutcome out;
  const std::string reply = TrimText(rawReply);
  if (transportResult != 0) out.errorText = CommErr(transportResult);
  else if (StartsWith(reply, "3")) out.errorText = Explained("BiSS Timeout", command, reply);
  else if (StartsWith(reply, "2")) out.errorText = Explained("Address > 127", command, reply);
  else if (StartsWith(reply, "1")) out.errorText = Explained("Non-writable address", command, reply);
  else if (StartsWith(reply, "0")) {
    out.errorText = std::string();
    out.ok = true;
  } else {
    out.errorText = Explained("Unexpected result", command, reply);
  }
  return out;
}

// Unlike the other classifiers, the reply is not trimmed. A reply that is neither "0" nor "1" with
// a zero transport result leaves ok false and errorText as it was.
RegisterReplyOutcome ClassifyBufferByteReply(std::string_view command, int32_t transportResult,
                                             std::string_view reply) {
  RegisterReplyOutcome out;
  if (transportResult == 0 && StartsWith(reply, "0")) out.ok = true;
  else if (transportResult != 0) out.errorText = CommErr(transportResult);
  else if (StartsWith(reply, "1"))
    out.errorText = Explained("Buffer write error (idx > 63 or data > 255)", command, reply);
  return out;
}

// A plain "0" does not count as success here; only "0:00" does. Replies that match no code leave
// ok false and errorText as it was.
RegisterReplyOutcome ClassifyCommitReply(std::string_view command, int32_t transportResult,
                                         std::string_view rawReply) {
  RegisterReplyOutcome out;
  const std::string reply = TrimText(rawReply);
  if (transportResult != 0) out.errorText = CommErr(transportResult);
  // The box's timeout message has no blank before "RCV: ".
  else if (StartsWith(reply, "4")) out.errorText = Explained("BiSS Timeout", command, reply, "");
  else if (StartsWith(reply, "3")) out.errorText = Explained("Address > 127 or Data len > 64 or 0", command, reply);
  else if (StartsWith(reply, "2")) out.errorText = Explained("CRC error or incorrect Data len", command, reply);
  else if (StartsWith(reply, "1")) out.errorText = Explained("Non-writable address or bank end", command, reply);
  else if (StartsWith(reply, "0:00")) {
    out.errorText = std::string();
    out.ok = true;
  }
  return out;
}

}  // namespace meridot
