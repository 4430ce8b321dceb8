/*
 * Opens a device as a raw, non-blocking descriptor and runs one command per RoundTrip call,
 * reading until a reply ends in a carriage return. It also gives the calling thread's CPU time in
 * seconds.
 */
#include "BarePtyClient.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

namespace meridot::testing {

BarePtyClient::BarePtyClient(const std::string& path) {
  // When open fails, fd_ stays negative, so ok() is false and the destructor closes nothing.
  fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0) return;
  termios tio{};
  tcgetattr(fd_, &tio);
  cfmakeraw(&tio);
  tcsetattr(fd_, TCSANOW, &tio);
}

BarePtyClient::~BarePtyClient() {
  if (fd_ >= 0) close(fd_);
}

bool BarePtyClient::RoundTrip(const char* command) {
  const std::size_t length = std::strlen(command);
  if (write(fd_, command, length) != static_cast<ssize_t>(length)) return false;
  char buffer[128];
  std::size_t got = 0;
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 500) <= 0) return false;
    const ssize_t n = read(fd_, buffer + got, sizeof buffer - got);
    if (n > 0) got += static_cast<std::size_t>(n);
    // A reply counts as complete once the last byte read is a carriage return; if the buffer fills
    // without one, reading starts over at zero and the earlier bytes are dropped.
    if (got > 0 && buffer[got - 1] == '\r') return true;
    if (got == sizeof buffer) got = 0;
  }
}

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace meridot::testing
