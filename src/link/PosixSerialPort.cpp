#include "link/PosixSerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace meridot {

namespace {

bool Configure(int fd) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) return false;
  // Raw mode: no echo, no line buffering, no character translation. The
  // driver's default line discipline would echo commands back and hold
  // replies until a line feed.
  cfmakeraw(&tio);
  tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  if (cfsetispeed(&tio, B115200) != 0 || cfsetospeed(&tio, B115200) != 0) return false;
  return tcsetattr(fd, TCSANOW, &tio) == 0;
}

}  // namespace

std::unique_ptr<PosixSerialPort> PosixSerialPort::Open(const std::string& path, std::string* errorText) {
  auto fail = [&](const char* what, int err) -> std::unique_ptr<PosixSerialPort> {
    if (errorText) *errorText = std::string(what) + " " + path + ": " + std::strerror(err);
    return nullptr;
  };
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail("Cannot open", errno);
  // Exclusive use: a port that another program holds exclusively refuses us
  // here, like a sharing violation; we in turn keep others out. TIOCEXCL
  // does not stop a privileged process, so an advisory lock keeps two
  // instances of this tool apart as well.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    return fail("Port in use:", err);
  }
  if (ioctl(fd, TIOCEXCL) != 0) {
    int err = errno;
    ::close(fd);
    return fail("Cannot lock", err);
  }
  if (!Configure(fd)) {
    int err = errno;
    ioctl(fd, TIOCNXCL);
    ::close(fd);
    return fail("Cannot configure", err);
  }
  return std::unique_ptr<PosixSerialPort>(new PosixSerialPort(fd, path));
}

PosixSerialPort::~PosixSerialPort() { Close(); }

int PosixSerialPort::Write(std::string_view bytes) {
  if (fd_ < 0) return WriteFailure(EBADF);
  std::size_t done = 0;
  // One logical write; a short write on a full output queue is finished here.
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, 100) <= 0) return WriteFailure(EAGAIN);
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return WriteFailure(EIO);
        continue;
      }
      return WriteFailure(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

std::size_t PosixSerialPort::Queued() {
  if (fd_ < 0) return 0;
  int n = 0;
  if (ioctl(fd_, FIONREAD, &n) != 0 || n < 0) return 0;
  return static_cast<std::size_t>(n);
}

std::string PosixSerialPort::Read(std::size_t count) {
  std::string out;
  if (fd_ < 0 || count == 0) return out;
  out.resize(count);
  ssize_t n = ::read(fd_, out.data(), count);
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

void PosixSerialPort::ReadQueued(std::string& out) {
  // The descriptor is non-blocking: one read takes whatever the driver has
  // queued (the count FIONREAD would report) without a second system call.
  if (fd_ < 0) return;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    if (static_cast<std::size_t>(n) < sizeof buffer) break;
  }
}

bool PosixSerialPort::PurgeInput() {
  if (fd_ < 0) return false;
  return tcflush(fd_, TCIFLUSH) == 0;
}

void PosixSerialPort::WaitReadable(uint32_t timeoutMs) {
  if (fd_ < 0) return;
  pollfd p{fd_, POLLIN, 0};
  int timeout = timeoutMs > 1000000 ? 1000000 : static_cast<int>(timeoutMs);
  int r = ::poll(&p, 1, timeout);
  if (r > 0 && !(p.revents & POLLIN) && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
    // The other side is gone: poll would return at once forever. Wait a
    // little so a caller's time-out loop does not spin.
    std::this_thread::sleep_for(std::chrono::milliseconds(timeout < 10 ? timeout : 10));
  }
}

bool PosixSerialPort::Close() {
  if (fd_ < 0) return true;
  // The exclusive flag belongs to the terminal, not to our descriptor: it
  // outlives the close while another holder keeps the terminal open (the
  // emulator keeps its own end of a pty open), and would then refuse every
  // later open by an ordinary user.
  ioctl(fd_, TIOCNXCL);
  int r = ::close(fd_);
  fd_ = -1;
  return r == 0;
}

}  // namespace meridot
