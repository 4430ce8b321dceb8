// The transport's reply assembly: a command's reply arrives in pieces of
// any size and content, or not at all.
#include "FuzzSupport.h"
#include "link/Transport.h"

using namespace meridot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  fuzz::ClockHost host;
  Transport transport(host);
  transport.ReplyTimeout = 20;
  transport.CommsLogEnabled = in.Byte() & 1;
  const uint32_t expected = in.Byte() % 24;  // 0: up to a carriage return
  const bool receiveOnly = in.Byte() & 1;
  fuzz::PiecePort port(in);

  std::string reply = "left from before";
  if (receiveOnly) {
    const uint32_t count = expected ? expected : 100;
    const bool complete = transport.ReadReply(&port, count, reply);
    FUZZ_CHECK(complete == (reply.size() >= count));
    return 0;
  }
  const int32_t result = transport.SendCommand(&port, "4", expected, reply);
  FUZZ_CHECK(result == 0 || result == -1);
  const bool complete = expected == 0 ? reply.find('\r') != std::string::npos : reply.size() >= expected;
  FUZZ_CHECK((result == 0) == complete);
  if (transport.CommsLogEnabled) {
    FUZZ_CHECK(transport.CommsLogBuffer.rfind("TX:4\r\nRX:", 0) == 0);
    FUZZ_CHECK(transport.CommsLogBuffer.size() == 9 + reply.size() + 2);
  }
  return 0;
}
