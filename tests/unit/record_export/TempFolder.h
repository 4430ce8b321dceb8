#pragma once
// A fresh folder under /tmp for one test, removed afterwards; and a way to
// run a piece of a test as an ordinary user, since root writes even to
// read-only files.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace meridot::testing {

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/meridot-export-XXXXXX";
    path_ = mkdtemp(pattern) ? pattern : "";
    // readable for the ordinary user the read-only cases run as
    ::chmod(path_.c_str(), 0755);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Runs body as the user "nobody" in a child process when we are root, else
// directly. Returns body's result, or 90+ when the child could not run it.
template <typename F>
int RunAsOrdinaryUser(F&& body) {
  if (::geteuid() != 0) return body();
  const pid_t pid = ::fork();
  if (pid < 0) return 90;
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(91);
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 92;
  return WEXITSTATUS(status);
}

}  // namespace meridot::testing
