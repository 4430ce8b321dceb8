#pragma once
// Serves a Box on a pseudo-terminal, as the USB serial port of a real box
// would appear: raw mode, the slave side kept open by the server itself (so
// the master never sees a hang-up while no client is attached), an optional
// symbolic link to the slave. Unplugging closes the pty, so a client's next
// write fails; replugging opens a new one behind the same link.

#include <cstdint>
#include <string>

#include "sim/Box.h"
#include "sim/CommandSplitter.h"
#include "tools/Host.h"

namespace meridot::sim {

class PtyServer {
 public:
  PtyServer(Box& box, Host& host, std::string linkPath = {});
  ~PtyServer();
  PtyServer(const PtyServer&) = delete;
  PtyServer& operator=(const PtyServer&) = delete;

  // Creates the pty and the link. False with error set.
  bool Open(std::string& error);
  // Closes both sides and removes the link (the box is gone from the bus).
  void Close();
  bool IsOpen() const { return master_ >= 0; }
  // The slave device path (/dev/pts/N); empty while closed.
  const std::string& SlavePath() const { return slavePath_; }
  const std::string& LinkPath() const { return linkPath_; }
  int MasterFd() const { return master_; }

  // Reads what the master has, answers every complete command.
  void OnReadable();
  // Milliseconds a poll() may wait before OnIdle must run, -1 for no limit:
  // an incomplete command is given up after a short silence.
  int PollTimeoutMs();
  void OnIdle();

  // Milliseconds of silence after which an incomplete command is refused.
  static constexpr uint32_t kIncompleteMs = 200;

 private:
  void Send(const std::string& bytes);

  Box& box_;
  Host& host_;
  std::string linkPath_;
  std::string slavePath_;
  int master_ = -1;
  int slave_ = -1;
  bool linked_ = false;
  CommandSplitter splitter_;
  uint32_t lastByteTick_ = 0;
};

}  // namespace meridot::sim
