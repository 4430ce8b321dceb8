#pragma once
// The yardstick of the serial benchmarks: a raw, non-blocking descriptor on
// a device, one write per command and poll()/read() until the carriage
// return, nothing else.

#include <string>

namespace meridot::testing {

class BarePtyClient {
 public:
  explicit BarePtyClient(const std::string& path);
  ~BarePtyClient();
  BarePtyClient(const BarePtyClient&) = delete;
  BarePtyClient& operator=(const BarePtyClient&) = delete;

  bool ok() const { return fd_ >= 0; }
  // Sends command and waits (at most 500 ms per read) for a reply ending in
  // a carriage return.
  bool RoundTrip(const char* command);

 private:
  int fd_ = -1;
};

// CPU time of the calling thread in seconds.
double ThreadCpuSeconds();

}  // namespace meridot::testing
