// meridot-sim: the emulated T554-3D box on a pseudo-terminal.

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "sim/ControlLine.h"
#include "sim/Profiles.h"
#include "sim/PtyServer.h"
#include "tools/StdHost.h"

using namespace meridot::sim;

int main(int argc, char** argv) {
  SimOptions opt;
  std::string error;
  // Only the arguments after the program name are parsed; any usage error exits with 2.
  if (!ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc), opt, error)) {
    std::cerr << "meridot-sim: " << error << "\n" << SimUsage();
    return 2;
  }
  if (opt.help) {
    std::cout << SimHelp();
    return 0;
  }
  if (opt.version) {
    std::cout << "meridot-sim " MERIDOT_VERSION_TEXT "\n";
    return 0;
  }
  if (opt.list) {
    for (const auto& n : ProfileNames()) std::cout << n << "\n";
    return 0;
  }
  meridot::StdHost host;
  // MakeBox returns nullptr only for an unknown name, while "none" still gives a box.
  auto box = MakeBox(opt.encoder, host, opt.seed);
  if (!box) {
    std::cerr << "meridot-sim: unknown encoder '" << opt.encoder << "' (see --list)\n";
    return 2;
  }
  // The speed is set only when it was given, so the profile's own value stays otherwise.
  if (opt.rpmGiven) box->SetRpm(opt.rpm);
  box->SetNoise(opt.noise);
  box->SetOldVersion(opt.old);
  // Faults are applied in the given order. The first one that fails ends the program with 2,
  // before any pty exists.
  for (const auto& f : opt.faults) {
    if (!ApplyFaultSetting(f, *box, error)) {
      std::cerr << "meridot-sim: " << error << "\n";
      return 2;
    }
  }

  // Termination signals arrive as readable data, so the loop can remove the link.
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGINT);
  sigaddset(&mask, SIGTERM);
  sigaddset(&mask, SIGHUP);
  // The signals must be blocked, or their default action would end the process before the loop
  // sees them on the signalfd. This happens before Open, so an early signal cannot leave the link
  // behind.
  sigprocmask(SIG_BLOCK, &mask, nullptr);
  const int sigfd = signalfd(-1, &mask, SFD_CLOEXEC);
  // A write to a closed pipe then returns an error instead of killing the process.
  signal(SIGPIPE, SIG_IGN);

  PtyServer server(*box, host, opt.link);
  if (!server.Open(error)) {
    std::cerr << "meridot-sim: " << error << "\n";
    return 1;
  }
  // The slave path is flushed at once, so a process reading standard output learns where to
  // connect.
  std::cout << server.SlavePath() << std::endl;

  bool stdinOpen = true;
  std::string pendingLine;
  // Reads what standard input has and applies each complete line; true on quit.
  auto readControl = [&]() {
    char buf[256];
    const ssize_t got = read(STDIN_FILENO, buf, sizeof buf);
    if (got <= 0) {
      stdinOpen = false;  // no more control lines; keep serving until killed
      return false;
    }
    pendingLine.append(buf, static_cast<size_t>(got));
    bool quit = false;
    // Each complete line is applied, and the remainder waits in pendingLine for the next read. A
    // final line without a newline is never applied.
    for (size_t nl; (nl = pendingLine.find('\n')) != std::string::npos;) {
      const std::string line = pendingLine.substr(0, nl);
      pendingLine.erase(0, nl + 1);
      const bool wasOpen = server.IsOpen();
      const ControlResult r = ApplyControlLine(line, *box, &server);
      // A control line may reopen the pty; the new slave path is then printed the same way as the
      // first.
      if (!wasOpen && server.IsOpen()) std::cout << server.SlavePath() << std::endl;
      if (!r.message.empty()) std::cerr << (r.ok ? "" : "error: ") << r.message << std::endl;
      // A quit line still lets the rest of the buffered lines run before the loop ends.
      quit = quit || r.quit;
    }
    return quit;
  };

  for (;;) {
    pollfd fds[3];
    int n = 0;
    fds[n++] = {sigfd, POLLIN, 0};
    // The signalfd always sits at index 0. The other entries are present only while their
    // descriptor is usable, and their index is -1 otherwise.
    const int stdinIndex = stdinOpen ? n : -1;
    if (stdinOpen) fds[n++] = {STDIN_FILENO, POLLIN, 0};
    const int ptyIndex = server.IsOpen() ? n : -1;
    if (server.IsOpen()) fds[n++] = {server.MasterFd(), POLLIN, 0};
    // The timeout bounds the wait so OnIdle gets the chance to refuse a stale partial command.
    if (poll(fds, static_cast<nfds_t>(n), server.PollTimeoutMs()) < 0) continue;  // EINTR
    // A termination signal ends the loop without reading the signalfd.
    if (fds[0].revents & POLLIN) break;
    // Control lines first: a line written before a command takes effect for it.
    if (stdinIndex >= 0 && (fds[stdinIndex].revents & (POLLIN | POLLHUP | POLLERR)) && readControl()) break;
    if (ptyIndex >= 0 && (fds[ptyIndex].revents & POLLIN)) server.OnReadable();
    server.OnIdle();
  }
  // Close removes the symbolic link, provided it still points at this pty.
  server.Close();
  return 0;
}
