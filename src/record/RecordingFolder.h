#pragma once
// Where the recordings go: the program's own folder when that is a build tree
// or a portable copy (writable, and not a system folder), otherwise a
// "Meridot" folder in the user's documents folder, created on first use.

#include <string>

namespace meridot {

struct RecordingFolderChoice {
  std::string folder;  // with a closing "/"; empty when none could be had
  std::string error;   // why not: the path and the system's reason
};

// programDir: the folder of the running program; documentsDir: the user's
// documents folder.
RecordingFolderChoice ChooseRecordingFolder(const std::string& programDir, const std::string& documentsDir);

// True for folders an installed program lives in (/usr/..., /bin, /opt/...),
// which root could write to but recordings do not belong in.
bool IsSystemFolder(const std::string& dir);

// The documents folder without a window toolkit: $HOME/Documents.
std::string DefaultDocumentsFolder();

}  // namespace meridot
