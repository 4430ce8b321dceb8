#pragma once
// The box's register commands and the reading of its replies, without I/O:
// a command and a reply in, an outcome out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "biss/BissBank.h"

namespace meridot {

// "R" count (2 digits) ":" address (3 digits).
std::string ReadCommand(uint8_t address, uint8_t count);
// "Ws" value (3 digits) ":" address (3 digits).
std::string WriteCommand(uint8_t address, uint8_t value);
// "Wbf" index (2 digits) ":" value (3 digits).
std::string BufferByteCommand(uint8_t index, uint8_t value);
// "Wcn" length (2 digits) ":" address (3 digits).
std::string CommitCommand(uint8_t address, uint8_t length);

struct RegisterReplyOutcome {
  bool ok = false;
  // The new error text; nullopt leaves the previous text in place.
  std::optional<std::string> errorText;
};

struct ReadReplyOutcome : RegisterReplyOutcome {
  // Registers taken from the reply; bytes holds them, zeros after.
  int taken = 0;
  TBiSS_bank bytes{};
};

// Reply of a read of count registers (1 to 64). The reply is trimmed here.
ReadReplyOutcome ClassifyReadReply(std::string_view command, uint8_t count, int32_t transportResult,
                                   std::string_view reply);
// Reply of a single-register write. The reply is trimmed here.
RegisterReplyOutcome ClassifyWriteReply(std::string_view command, int32_t transportResult,
                                        std::string_view reply);
// Reply of one byte put into the box's buffer; ok means go on. Not trimmed.
RegisterReplyOutcome ClassifyBufferByteReply(std::string_view command, int32_t transportResult,
                                             std::string_view reply);
// Reply of the buffer commit. The reply is trimmed here.
RegisterReplyOutcome ClassifyCommitReply(std::string_view command, int32_t transportResult,
                                         std::string_view reply);

}  // namespace meridot
