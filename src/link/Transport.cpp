/*
 * Sends commands and gathers replies through the SerialPort seam. All timing uses the host's tick
 * count, and both directions are appended to CommsLogBuffer when logging is on.
 */
#include "link/Transport.h"

namespace meridot {

template <typename Done>
bool Transport::Collect(SerialPort& port, std::string& reply, Done done) {
  reply.clear();
  const uint32_t start = host_.TickCount();
  uint32_t elapsed = 0;
  for (;;) {
    // Sleep in the kernel until bytes arrive instead of spinning on the
    // queue; returns at once when some are already waiting.
    port.WaitReadable(ReplyTimeout - elapsed + 1);
    port.ReadQueued(reply);
    if (done(reply)) return true;
    elapsed = host_.TickCount() - start;  // unsigned: survives a wrap
    // Checked after the done test, so bytes that arrive just before the limit still complete the
    // reply.
    if (elapsed > ReplyTimeout) return false;
  }
}

void Transport::Log(const char* tag, std::string_view text) {
  if (!CommsLogEnabled) return;
  CommsLogBuffer += tag;
  CommsLogBuffer += text;
  CommsLogBuffer += "\r\n";
}

int32_t Transport::SendCommand(SerialPort* handle, std::string_view command, uint32_t expectedLength,
                               std::string& reply) {
  if (handle == nullptr) return kNoInterface;
  // A failed write logs nothing and leaves reply untouched.
  if (int written = handle->Write(command); written != 0) return written;
  Log("TX:", command);
  const bool complete = Collect(*handle, reply, [expectedLength](const std::string& r) {
    return expectedLength == 0 ? r.find('\r') != std::string::npos : r.size() >= expectedLength;
  });
  Log("RX:", reply);
  return complete ? 0 : kReplyTimedOut;
}

bool Transport::ReadReply(SerialPort* handle, uint32_t expectedCount, std::string& reply) {
  if (handle == nullptr) return false;
  const bool complete =
      Collect(*handle, reply, [expectedCount](const std::string& r) { return r.size() >= expectedCount; });
  Log("RX:", reply);
  return complete;
}

bool Transport::PurgeInput(SerialPort* handle) {
  if (handle == nullptr) return false;
  return handle->PurgeInput();
}

}  // namespace meridot
