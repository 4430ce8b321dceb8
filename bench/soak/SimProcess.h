#pragma once
// meridot-sim as a child process: started with its arguments, driven by
// control lines on its standard input, stopped with SIGTERM.

#include <sys/types.h>

#include <string>
#include <vector>

namespace meridot::soak {

class SimProcess {
 public:
  SimProcess(const std::string& program, const std::vector<std::string>& args);
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  // The first line it printed: the pty path.
  const std::string& path() const { return path_; }
  // Sends one control line ("unplug", "replug", ...).
  bool Control(const std::string& line);

 private:
  pid_t pid_ = -1;
  int control_ = -1;
  int output_ = -1;
  std::string path_;
};

}  // namespace meridot::soak
