#pragma once
// The one open recording file. Lines end with CR LF; each line goes to the
// file whole (a write that fails leaves no half line behind it in the
// buffer), and everything is on disk when the file is closed.

#include <string>

namespace meridot {

class RecordingFile {
 public:
  RecordingFile() = default;
  ~RecordingFile();
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;

  // Creates (or overwrites) the file. False with Error() naming the path and
  // the system's reason.
  bool Create(const std::string& path);
  // Appends line + CR LF. With flushNow the line reaches the file at once;
  // otherwise it is held until about 64 KiB are gathered (the super-fast
  // mode). False with Error() when the file could not be written.
  bool WriteLine(const std::string& line, bool flushNow = true);
  // Writes what is held and closes; false with Error() when that failed.
  bool Close();

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  const std::string& Error() const { return error_; }
  unsigned long long Lines() const { return lines_; }

 private:
  bool Flush();
  int fd_ = -1;
  std::string path_;
  std::string pending_;
  std::string error_;
  unsigned long long lines_ = 0;
  unsigned long long written_ = 0;  // bytes on disk, whole lines
};

}  // namespace meridot
