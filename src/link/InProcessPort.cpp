/*
 * Serves a CommandDevice as a port: each write is answered at once and the answer is appended to
 * queue_, which Read drains from the front. While the device is unplugged, writes fail with EIO
 * and Queued reports 0, though the queued bytes stay.
 */
#include "link/InProcessPort.h"

#include <cerrno>

namespace meridot {

int InProcessPort::Write(std::string_view bytes) {
  if (closed_) return WriteFailure(EBADF);
  if (!device_.Plugged()) return WriteFailure(EIO);
  queue_ += device_.Exchange(bytes);
  return 0;
}

std::size_t InProcessPort::Queued() { return device_.Plugged() ? queue_.size() : 0; }

std::string InProcessPort::Read(std::size_t count) {
  std::string out = queue_.substr(0, count);
  queue_.erase(0, out.size());
  return out;
}

bool InProcessPort::PurgeInput() {
  if (closed_) return false;
  queue_.clear();
  return true;
}

void InProcessPort::WaitReadable(uint32_t timeoutMs) {
  if (queue_.empty()) host_.Sleep(timeoutMs);
}

bool InProcessPort::Close() {
  closed_ = true;
  queue_.clear();
  return true;
}

}  // namespace meridot
