#pragma once
// A fresh folder under /tmp for one test, removed afterwards; reading and
// writing small files; and a way to run a test as an ordinary user.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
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

// Root writes even to read-only files, so a test about them reruns itself
// as the user "nobody": a new process of this test program runs only the
// current test, with variable=value in its environment (the child finds its
// target there). Returns the child's exit status when we are root, nullopt
// otherwise (then the caller is an ordinary user and goes on by itself).
inline constexpr int kCannotBecomeOrdinaryUser = 91;

inline std::optional<int> RerunAsOrdinaryUser(const char* variable, const std::string& value) {
  if (::geteuid() != 0 || std::getenv(variable)) return std::nullopt;
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) return 94;
  const pid_t pid = ::fork();
  if (pid < 0) return 90;
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(kCannotBecomeOrdinaryUser);
    ::setenv(variable, value.c_str(), 1);
    ::execl(self.c_str(), self.c_str(), filter.c_str(), static_cast<char*>(nullptr));
    ::_exit(93);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 92;
  return WEXITSTATUS(status);
}

}  // namespace meridot::testing
