/*
 * Picks the folder recordings are written to. It is the program's folder when that folder is
 * writable and outside the system prefixes, otherwise a "Meridot" subfolder of the documents
 * folder, created on demand. A failure comes back as an error text with an empty folder, not as an
 * exception.
 */
#include "record/RecordingFolder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace meridot {

namespace {

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace

bool IsSystemFolder(const std::string& dir) {
  for (const char* root : {"/usr", "/bin", "/sbin", "/lib", "/lib64", "/opt", "/etc", "/snap"}) {
    const std::size_t n = std::strlen(root);
    // Matches the root itself or a path below it, so "/usr/local" counts but "/usrdata" does not.
    if (dir.compare(0, n, root) == 0 && (dir.size() == n || dir[n] == '/')) return true;
  }
  return false;
}

std::string DefaultDocumentsFolder() {
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/Documents";
}

RecordingFolderChoice ChooseRecordingFolder(const std::string& programDir, const std::string& documentsDir) {
  if (!programDir.empty() && !IsSystemFolder(programDir) && ::access(programDir.c_str(), W_OK) == 0)
    return {WithSlash(programDir), {}};
  const std::string folder = WithSlash(documentsDir) + "Meridot";
  std::error_code ec;
  // The error_code overload reports failure instead of throwing, and a folder that already exists
  // is not an error.
  std::filesystem::create_directories(folder, ec);
  if (ec) return {{}, "Cannot create the folder " + folder + ": " + ec.message()};
  return {WithSlash(folder), {}};
}

}  // namespace meridot
