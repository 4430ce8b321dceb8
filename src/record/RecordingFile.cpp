/*
 * Buffers recording lines and writes them to a POSIX file descriptor. WriteLine appends each line
 * with CR LF and flushes on request or once 64 KiB are held. Flush writes everything pending and
 * retries interrupted writes. On failure it cuts the file back to its last whole line and drops
 * the rest of the buffer. written_ counts the bytes known to be on disk, which is where that cut
 * lands.
 */
#include "record/RecordingFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace meridot {

namespace {
constexpr std::size_t kHoldBytes = 64 * 1024;
}

RecordingFile::~RecordingFile() { Close(); }

bool RecordingFile::Create(const std::string& path) {
  Close();
  path_ = path;
  error_.clear();
  // Counters start fresh for each file.
  lines_ = 0;
  written_ = 0;
  // O_TRUNC empties an existing file; mode 0644 applies before the umask.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    error_ = "Cannot create the recording file " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool RecordingFile::WriteLine(const std::string& line, bool flushNow) {
  if (fd_ < 0) {
    // An earlier error message is kept rather than replaced.
    if (error_.empty()) error_ = "The recording file is not open";
    return false;
  }
  pending_ += line;
  pending_ += "\r\n";
  ++lines_;
  if (flushNow || pending_.size() >= kHoldBytes) return Flush();
  return true;
}

bool RecordingFile::Flush() {
  std::size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that wrote nothing is reported as EIO.
      error_ = "Cannot write the recording file " + path_ + ": " + std::strerror(n < 0 ? errno : EIO);
      // Keep the file to whole lines: cut a line the write broke off.
      const std::size_t end = done >= 2 ? pending_.rfind("\r\n", done - 2) : std::string::npos;
      const std::size_t keep = end == std::string::npos ? 0 : end + 2;
      // written_ grows only when the cut succeeded.
      if (::ftruncate(fd_, static_cast<off_t>(written_ + keep)) == 0) written_ += keep;
      pending_.clear();
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  written_ += pending_.size();
  pending_.clear();
  return true;
}

bool RecordingFile::Close() {
  if (fd_ < 0) return true;
  bool ok = Flush();
  // A close error is reported only when the flush succeeded, so the first error stays.
  if (::close(fd_) != 0 && ok) {
    error_ = "Cannot write the recording file " + path_ + ": " + std::strerror(errno);
    ok = false;
  }
  fd_ = -1;
  pending_.clear();
  return ok;
}

}  // namespace meridot
