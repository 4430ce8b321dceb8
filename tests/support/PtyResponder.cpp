/*
 * Creates a raw-mode pseudo-terminal and a thread that polls its master side and a stop pipe. The
 * thread hands each chunk it reads to the answer function and writes the reply back. The
 * destructor signals the pipe, joins the thread, and only then closes the master.
 */
#include "PtyResponder.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace meridot::testing {

PtyResponder::PtyResponder(Answer answer) : answer_(std::move(answer)) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pty");
  termios tio{};
  tcgetattr(master_, &tio);
  cfmakeraw(&tio);
  tcsetattr(master_, TCSANOW, &tio);
  path_ = ptsname(master_);
  if (pipe(stopPipe_) != 0) throw std::runtime_error("no pipe");
  // The thread starts last because Serve reads master_ and stopPipe_, which must already be set.
  thread_ = std::thread([this] { Serve(); });
}

PtyResponder::~PtyResponder() {
  // One byte on the stop pipe wakes the poll in Serve, so join cannot wait forever.
  if (stopPipe_[1] >= 0) (void)!write(stopPipe_[1], "x", 1);
  if (thread_.joinable()) thread_.join();
  Hangup();
  close(stopPipe_[0]);
  close(stopPipe_[1]);
}

void PtyResponder::Hangup() {
  int fd = master_;
  master_ = -1;
  if (fd >= 0) close(fd);
}

void PtyResponder::Serve() {
  char buffer[4096];
  for (;;) {
    int fd = master_;
    if (fd < 0) return;
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) return;
    if (fds[1].revents) return;
    // POLLNVAL means Hangup closed the master while the poll was waiting.
    if (fds[0].revents & POLLNVAL) return;
    if (fds[0].revents & POLLHUP) {
      // No client has the slave open; wait for one without spinning.
      usleep(2000);
      continue;
    }
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) continue;
    std::string reply = answer_(std::string(buffer, static_cast<std::size_t>(n)));
    // master_ is checked again because Hangup may have closed it while the answer was being built.
    if (!reply.empty() && master_ >= 0) (void)!write(master_, reply.data(), reply.size());
  }
}

}  // namespace meridot::testing
