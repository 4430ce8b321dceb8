#pragma once
// The seam between the transport and a concrete port (termios device, the
// in-process emulator, a test fake). The transport never blocks in Read: it
// reads only what Queued() reports, and waits with WaitReadable in between.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace meridot {

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // Writes the whole command in one call. 0 on success; otherwise a negative
  // error number that is always below -1 and never -3 (see WriteFailure).
  virtual int Write(std::string_view bytes) = 0;
  // Number of bytes waiting in the input queue (0 when unknown).
  virtual std::size_t Queued() = 0;
  // Reads up to count bytes that are already queued; never waits.
  virtual std::string Read(std::size_t count) = 0;
  // Appends everything already queued to out; never waits. A port that can
  // do this in one step (a non-blocking read) overrides it.
  virtual void ReadQueued(std::string& out) {
    if (const std::size_t waiting = Queued(); waiting > 0) out += Read(waiting);
  }
  // Aborts pending reads and clears the input queue. False when refused.
  virtual bool PurgeInput() = 0;
  // Returns when input is waiting or about timeoutMs have passed, whichever
  // comes first. It may return early; callers check the clock themselves.
  virtual void WaitReadable(uint32_t timeoutMs) = 0;
  // Releases the device. False when the close failed.
  virtual bool Close() = 0;
  // The path or name the port was opened with.
  virtual std::string Name() const = 0;
};

// Maps an errno value to the transport's write-failure result: minus errno,
// moved out of the way of -1 (time-out) and -3 (no interface).
int WriteFailure(int errnoValue);

}  // namespace meridot
