#pragma once
// meridot-sim started as its own process; its first output line is the
// path of the pty it serves. Stopped (SIGTERM) when the object goes.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "RunProgram.h"

extern char** environ;

namespace meridot::testing {

class SimOnPty {
 public:
  explicit SimOnPty(const std::vector<std::string>& args) {
    const std::string program = BinDir() + "/meridot-sim";
    int toSim[2], fromSim[2];
    if (pipe(toSim) != 0) return;
    if (pipe(fromSim) != 0) {
      close(toSim[0]);
      close(toSim[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toSim[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromSim[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, toSim[1]);
    posix_spawn_file_actions_addclose(&actions, fromSim[0]);
    std::vector<std::string> words = args;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(toSim[0]);
    close(fromSim[1]);
    control_ = toSim[1];
    output_ = fromSim[0];
    if (pid_ > 0) path_ = ReadLine();
  }
  ~SimOnPty() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (control_ >= 0) close(control_);
    if (output_ >= 0) close(output_);
  }
  SimOnPty(const SimOnPty&) = delete;
  SimOnPty& operator=(const SimOnPty&) = delete;

  bool Started() const { return pid_ > 0; }
  // The first line of the emulator's output (the pty path); empty when it
  // did not start or printed nothing.
  const std::string& path() const { return path_; }
  // The next line of its output, waiting at most 10 s; empty at the end.
  std::string Line() { return ReadLine(); }
  // Waits for the emulator to end; its exit code, -1 when it was killed.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Sends one control line ("unplug", "replug", "fault timeout 1", ...).
  bool Control(const std::string& line) {
    const std::string text = line + "\n";
    const bool sent =
        control_ >= 0 && write(control_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // Standard input and the pty are separate channels: let the emulator take
    // the line before the next command reaches it.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    return sent;
  }

 private:
  // One line of the emulator's output, waiting at most 10 s.
  std::string ReadLine() {
    std::string line;
    for (;;) {
      pollfd p{output_, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) return {};
      char c;
      if (read(output_, &c, 1) != 1) return {};
      if (c == '\n') return line;
      line += c;
    }
  }

  pid_t pid_ = -1;
  int control_ = -1;
  int output_ = -1;
  std::string path_;
};

}  // namespace meridot::testing
