/*
 * Serves the emulated box on a pseudo-terminal. Open builds a raw 115200-baud pty, keeps its own
 * descriptor on the slave and can point a symbolic link at it. OnReadable drains the non-blocking
 * master, splits the bytes into commands and writes back the box's answer or rejection through
 * Send. PollTimeoutMs and OnIdle work as a pair: the main loop's poll() waits no longer than
 * PollTimeoutMs says, and OnIdle then refuses a command left incomplete after kIncompleteMs of
 * silence. Close undoes Open, and the destructor calls it too.
 */
#include "sim/PtyServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace meridot::sim {

PtyServer::PtyServer(Box& box, Host& host, std::string linkPath)
    : box_(box), host_(host), linkPath_(std::move(linkPath)) {}

PtyServer::~PtyServer() { Close(); }

bool PtyServer::Open(std::string& error) {
  // A pty that is already open is kept as it is, and the call reports success.
  if (IsOpen()) return true;
  // The error text is built from errno before Close runs. Close then tears down whatever was built
  // so far, so a failed Open always leaves the server closed and unlinked.
  auto fail = [&](const char* what) {
    error = std::string(what) + ": " + std::strerror(errno);
    Close();
    return false;
  };
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) return fail("posix_openpt");
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return fail("grantpt/unlockpt");
  char name[128];
  if (::ptsname_r(master_, name, sizeof name) != 0) return fail("ptsname");
  slavePath_ = name;
  // Raw mode and speed are set through this descriptor, before any client can open the path.
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) return fail("open slave");
  termios tio{};
  if (::tcgetattr(slave_, &tio) != 0) return fail("tcgetattr");
  ::cfmakeraw(&tio);
  ::cfsetispeed(&tio, B115200);
  ::cfsetospeed(&tio, B115200);
  if (::tcsetattr(slave_, TCSANOW, &tio) != 0) return fail("tcsetattr");
  // A non-blocking master lets the read loop in OnReadable end on EAGAIN, and lets Send see EAGAIN
  // when the pty buffer is full instead of blocking.
  const int flags = ::fcntl(master_, F_GETFL);
  ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  if (!linkPath_.empty()) {
    struct stat st;
    if (::lstat(linkPath_.c_str(), &st) == 0) {
      // Only a symbolic link (a stale one from an earlier run) is replaced;
      // anything else at that path is somebody's file.
      if (!S_ISLNK(st.st_mode)) {
        // lstat succeeded here, so errno is set explicitly to give fail's message a meaningful
        // reason.
        errno = EEXIST;
        return fail(("link path " + linkPath_ + " exists and is not a symbolic link").c_str());
      }
      ::unlink(linkPath_.c_str());
    }
    // symlink still fails if something created the path after the unlink.
    if (::symlink(slavePath_.c_str(), linkPath_.c_str()) != 0) return fail("symlink");
    linked_ = true;
  }
  // The splitter starts empty for the new pty; any half-received command from before is discarded.
  splitter_.Flush();
  return true;
}

void PtyServer::Close() {
  if (linked_) {
    // Remove the link only while it still points at our pty.
    char target[256];
    // readlink writes no terminator, so the string is built from the length it returns. A link
    // that another program has repointed keeps its target.
    const ssize_t n = ::readlink(linkPath_.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<size_t>(n)) == slavePath_) ::unlink(linkPath_.c_str());
    linked_ = false;
  }
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
  // Resetting both descriptors makes IsOpen false and lets Close run again harmlessly, as the
  // destructor does after an explicit Close.
  slave_ = master_ = -1;
  slavePath_.clear();
  splitter_.Flush();
}

// Loops over partial writes until every byte is out. EINTR retries, EAGAIN waits up to 100 ms for
// room, and any other error or a zero-byte write abandons the rest. The loop also stops once the
// master is closed.
void PtyServer::Send(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size() && master_ >= 0) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{master_, POLLOUT, 0};
      if (::poll(&p, 1, 100) <= 0) return;  // nobody reads: drop the rest
    } else if (!(n < 0 && errno == EINTR)) {
      return;
    }
  }
}

void PtyServer::OnReadable() {
  if (master_ < 0) return;
  char buf[512];
  for (;;) {
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) break;  // EAGAIN: all read; EIO: no client has the slave open
    // The time of the latest bytes is what PollTimeoutMs measures silence from.
    lastByteTick_ = host_.TickCount();
    for (const auto& piece : splitter_.Feed(std::string_view(buf, static_cast<size_t>(n)))) {
      // While the box is unplugged, commands are still taken off the splitter but get no reply.
      if (!box_.Plugged()) continue;
      Send(piece.valid ? box_.Answer(piece.text) : box_.Reject(piece.text));
    }
  }
}

int PtyServer::PollTimeoutMs() {
  // With nothing half-received there is nothing to time out, so poll() may wait indefinitely.
  if (!splitter_.Pending()) return -1;
  // The unsigned subtraction survives tick wrap-around. With the last byte at tick 1000, at tick
  // 1150 this waits 150 and returns 50; at 1250 it returns 0.
  const uint32_t waited = host_.TickCount() - lastByteTick_;
  return waited >= kIncompleteMs ? 0 : static_cast<int>(kIncompleteMs - waited);
}

void PtyServer::OnIdle() {
  // OnIdle runs after every wake-up but acts only once the silence has reached kIncompleteMs.
  // Flush then hands back each pending partial piece to be refused.
  if (PollTimeoutMs() != 0) return;
  for (const auto& piece : splitter_.Flush())
    if (box_.Plugged()) Send(box_.Reject(piece.text));
}

}  // namespace meridot::sim
