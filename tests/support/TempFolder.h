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
// target there). The program is copied into a folder of its own under /tmp
// first, so the rerun starts wherever the build tree lies (a checkout under
// /root is closed to nobody). Returns the child's exit status when we are
// root, nullopt otherwise (then the caller is an ordinary user and goes on by
// itself). A status for which RerunCouldNotStart is true means the test did
// not run as the ordinary user at all: the caller skips with RerunSkipReason.
inline constexpr int kRerunForkFailed = 90;
inline constexpr int kCannotBecomeOrdinaryUser = 91;
inline constexpr int kRerunDidNotExit = 92;
inline constexpr int kRerunExecFailed = 93;
inline constexpr int kRerunNoCopy = 94;

inline bool RerunCouldNotStart(int status) {
  return status == kRerunForkFailed || status == kCannotBecomeOrdinaryUser || status == kRerunExecFailed ||
         status == kRerunNoCopy;
}

inline std::string RerunSkipReason(int status) {
  switch (status) {
    case kCannotBecomeOrdinaryUser:
      return "running as root without the right to become the user nobody; a read-only file does not stop root";
    case kRerunExecFailed:
      return "the copy of this test program under /tmp could not be started as the user nobody "
             "(is /tmp mounted noexec?); a read-only file does not stop root";
    case kRerunNoCopy:
      return "this test program could not be copied to a folder the user nobody can reach; "
             "a read-only file does not stop root";
    default:
      return "no process could be started for the user nobody; a read-only file does not stop root";
  }
}

inline std::optional<int> RerunAsOrdinaryUser(const char* variable, const std::string& value) {
  if (::geteuid() != 0 || std::getenv(variable)) return std::nullopt;
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return kRerunNoCopy;
  TempFolder place;
  const std::string copy = place / self.filename().string();
  std::filesystem::copy_file(self, copy, ec);
  if (place.path().empty() || ec || ::chmod(copy.c_str(), 0755) != 0) return kRerunNoCopy;
  const pid_t pid = ::fork();
  if (pid < 0) return kRerunForkFailed;
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(kCannotBecomeOrdinaryUser);
    // The working folder of the parent may be closed to nobody as well.
    if (::chdir(place.path().c_str()) != 0) ::_exit(kRerunExecFailed);
    ::setenv(variable, value.c_str(), 1);
    ::execl(copy.c_str(), copy.c_str(), filter.c_str(), static_cast<char*>(nullptr));
    ::_exit(kRerunExecFailed);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return kRerunDidNotExit;
  return WEXITSTATUS(status);
}

}  // namespace meridot::testing
