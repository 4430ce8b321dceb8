#pragma once
// A pseudo-terminal with a poll()-based responder thread on its master side,
// standing in for a box on a real serial device path. The answer function
// gets what arrived in one read and returns the bytes to send back.

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace meridot::testing {

class PtyResponder {
 public:
  using Answer = std::function<std::string(const std::string& received)>;

  explicit PtyResponder(Answer answer);
  ~PtyResponder();
  PtyResponder(const PtyResponder&) = delete;
  PtyResponder& operator=(const PtyResponder&) = delete;

  // The slave side's path, for the client to open.
  const std::string& path() const { return path_; }
  // Closes the master side: the client's writes fail from now on.
  void Hangup();

 private:
  void Serve();

  Answer answer_;
  int master_ = -1;
  int stopPipe_[2] = {-1, -1};
  std::string path_;
  std::thread thread_;
};

}  // namespace meridot::testing
