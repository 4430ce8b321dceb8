/*
 * Starts the emulator with posix_spawn, with one pipe feeding its standard input and another
 * carrying its standard output, and its standard error sent to /dev/null. The constructor reads
 * the first output line as the pty path. Control drains whatever output has gathered since, then
 * writes one line. The destructor sends SIGTERM, waits for the child and closes both pipe ends.
 */
#include "SimProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace meridot::soak {

SimProcess::SimProcess(const std::string& program, const std::vector<std::string>& args) {
  int toSim[2], fromSim[2];
  if (pipe(toSim) != 0) return;
  if (pipe(fromSim) != 0) {
    close(toSim[0]);
    close(toSim[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child reads its standard input from toSim and writes its standard output to fromSim, and
  // it closes the parent's two ends.
  posix_spawn_file_actions_adddup2(&actions, toSim[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromSim[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, toSim[1]);
  posix_spawn_file_actions_addclose(&actions, fromSim[0]);
  // The arguments are copied so that argv can hold writable char pointers; the copies live until
  // posix_spawn has returned.
  std::vector<std::string> words = args;
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // When the spawn fails, pid_ is -1, so Started is false, but both pipe ends are still kept and
  // later closed by the destructor.
  if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(toSim[0]);
  close(fromSim[1]);
  control_ = toSim[1];
  output_ = fromSim[0];
  if (pid_ <= 0) return;
  // The pty path, within 10 s.
  pollfd p{output_, POLLIN, 0};
  // Reads one byte at a time until a newline, each wait lasting at most 10 s; a timeout or end of
  // file stops the loop and leaves path_ cut short or empty.
  char c = 0;
  while (poll(&p, 1, 10000) > 0 && read(output_, &c, 1) == 1 && c != '\n') path_ += c;
  // Later lines (the paths after each replug) are not needed: let them go.
  fcntl(output_, F_SETFL, fcntl(output_, F_GETFL) | O_NONBLOCK);
}

SimProcess::~SimProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (control_ >= 0) close(control_);
  if (output_ >= 0) close(output_);
}

// output_ is nonblocking, so the drain loop ends as soon as the pipe is empty; emptying it keeps
// the emulator from blocking on a full pipe. The result is true only when one write took the whole
// line and its newline.
bool SimProcess::Control(const std::string& line) {
  char drain[256];
  while (read(output_, drain, sizeof drain) > 0) {
  }
  const std::string text = line + "\n";
  return write(control_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

}  // namespace meridot::soak
