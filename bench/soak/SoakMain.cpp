// soak [--seconds S] [--replug-every S] [--unplugged-ms MS] [--encoder TYPE]
//      [--seed N] [--sim PATH]
// Runs the window's loop against meridot-sim with faults and unplug/replug
// cycles in a child process, so that a crash is seen and reported, and a
// child that stops answering altogether is caught by a deadline.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "SoakRun.h"

namespace {

int Usage() {
  std::cerr << "usage: soak [--seconds S] [--replug-every S] [--unplugged-ms MS] [--encoder TYPE] [--seed N] "
               "[--sim PATH]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  meridot::soak::SoakOptions o;
  const std::string self = argv[0];
  const std::size_t slash = self.rfind('/');
  o.simProgram = (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/meridot-sim";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string v = argv[++i];
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    const bool number = end && *end == '\0' && !v.empty() && n > 0;
    if (a == "--seconds" && number) o.seconds = static_cast<int>(n);
    else if (a == "--replug-every" && number) o.replugEverySeconds = static_cast<int>(n);
    else if (a == "--unplugged-ms" && number) o.unpluggedMs = static_cast<int>(n);
    else if (a == "--seed" && number) o.seed = static_cast<unsigned>(n);
    else if (a == "--encoder") o.encoder = v;
    else if (a == "--sim") o.simProgram = v;
    else return Usage();
  }

  std::cout.flush();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    return 2;
  }
  if (child == 0) {
    setpgid(0, 0);  // the emulator it starts joins the group, so it can be stopped with it
    const int code = meridot::soak::RunSoak(o, std::cout);
    std::cout.flush();
    std::_Exit(code);
  }

  // The child ends by itself after its time; a minute more means it hangs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(o.seconds + 60);
  int status = 0;
  bool hung = false;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      hung = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  kill(-child, SIGTERM);  // an emulator left behind by a crashed run
  if (hung) {
    std::cout << "crashes: 0\nthe window stopped answering: killed after " << o.seconds + 60 << " s\n";
    return 1;
  }
  if (WIFSIGNALED(status)) {
    std::cout << "crashes: 1 (signal " << WTERMSIG(status) << ": " << strsignal(WTERMSIG(status)) << ")\n";
    return 1;
  }
  std::cout << "crashes: 0\n";
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
