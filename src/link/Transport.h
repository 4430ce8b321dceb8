#pragma once
// Command and reply exchange with the interface box, and the comms log.

#include <cstdint>
#include <string>
#include <string_view>

#include "link/SerialPort.h"
#include "tools/Host.h"

namespace meridot {

// Transport results besides 0 (complete) and minus an error number.
constexpr int32_t kReplyTimedOut = -1;
constexpr int32_t kNoInterface = -3;

class Transport {
 public:
  explicit Transport(Host& host) : host_(host) {}

  // Longest wait for a complete reply. 400 at load; the window and the
  // command-line tool set 500 when they start.
  uint32_t ReplyTimeout = 400;
  bool CommsLogEnabled = false;
  std::string CommsLogBuffer;

  // Sends command and collects the reply: until a carriage return when
  // expectedLength is 0, else until expectedLength bytes. 0 complete, -1 time
  // out (partial reply kept), -3 no port (reply untouched), or the port's
  // write failure (below -1).
  int32_t SendCommand(SerialPort* handle, std::string_view command, uint32_t expectedLength,
                      std::string& reply);
  // Receive half on its own: true when at least expectedCount bytes arrived.
  bool ReadReply(SerialPort* handle, uint32_t expectedCount, std::string& reply);
  bool PurgeInput(SerialPort* handle);

  Host& host() { return host_; }

 private:
  // Collects into reply until done(reply) or the time-out; true when done.
  template <typename Done>
  bool Collect(SerialPort& port, std::string& reply, Done done);
  void Log(const char* tag, std::string_view text);

  Host& host_;
};

}  // namespace meridot
