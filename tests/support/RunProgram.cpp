/*
 * Forks and runs a built program with its standard output and error on pipes and its input from
 * /dev/null. It gathers both streams until both reach end of file or the deadline passes. On
 * timeout it kills the child, then always reaps it.
 */
#include "RunProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace meridot::testing {

std::string BinDir() {
  const char* dir = std::getenv("MERIDOT_BIN");
  // Without the variable the path is relative, so it resolves against the current working folder.
  return dir ? dir : "build/bin";
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args, int timeoutSeconds) {
  ProgramResult result;
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return result;
  const std::string path = BinDir() + "/" + program;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    // Reached only when execv fails; the parent then sees exit code 127.
    _exit(127);
  }
  // The parent closes its write ends so that a read returns end of file once the child's copies
  // are closed.
  close(outPipe[1]);
  close(errPipe[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  bool outOpen = true, errOpen = true, killed = false;
  char buffer[4096];
  while (outOpen || errOpen) {
    // A stream that has closed gets descriptor -1, which poll skips.
    pollfd fds[2] = {{outOpen ? outPipe[0] : -1, POLLIN, 0}, {errOpen ? errPipe[0] : -1, POLLIN, 0}};
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    // Silence until the deadline, or a deadline already passed, kills the child: with
    // timeoutSeconds 30 and a silent child, poll returns 0 after about 30 s and exitCode stays -1.
    if (left <= 0 || poll(fds, 2, left) == 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (!fds[i].revents) continue;
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        (i == 0 ? outOpen : errOpen) = false;
      } else {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
  close(outPipe[0]);
  close(errPipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Only a normal exit sets exitCode; a death by signal leaves -1.
  if (!killed && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

}  // namespace meridot::testing
