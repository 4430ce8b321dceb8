/*
 * Turns a save dialog choice into the export's file name and image format, and writes the file
 * through the caller's writers. An export then counts only if a regular file of that name exists.
 * The path helpers look for an extension only after the last folder separator. ExportChart stores
 * the chosen name and filter before writing, so even a failed export proposes them next time.
 */
#include "record/ChartExport.h"

#include <cctype>
#include <exception>
#include <filesystem>
#include <system_error>

namespace meridot {

namespace {

#ifdef _WIN32
// On Windows a backslash or a drive colon also ends the folder part: "C:trace.png" has its name
// start after the colon.
constexpr const char* kFolderSeparators = "/\\:";
#else
constexpr const char* kFolderSeparators = "/";
#endif

size_t NameStart(const std::string& path) {
  size_t slash = path.find_last_of(kFolderSeparators);
  return slash == std::string::npos ? 0 : slash + 1;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  // The error_code overload does not throw; a missing or unreadable path counts as no file.
  return std::filesystem::is_regular_file(path, ec);
}

// Runs one writer; an exception from deep inside (out of memory) is a failure.
template <typename F>
bool Attempt(F&& write) {
  try {
    return write();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

std::string FileNameWithoutFolder(const std::string& path) { return path.substr(NameStart(path)); }

std::string FileExtension(const std::string& path) {
  size_t dot = path.find_last_of('.');
  // A dot before the name belongs to a folder: "/tmp/a.b/trace" has no extension.
  if (dot == std::string::npos || dot < NameStart(path)) return "";
  return path.substr(dot);
}

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot < NameStart(path)) return path + extension;
  return path.substr(0, dot) + extension;
}

std::string FilterExtension(int filterIndex) {
  switch (filterIndex) {
    case 2: return ".bmp";
    case 3: return ".wmf";
    case 4: return ".emf";
    default: return ".png";
  }
}

std::string ChartExportFileName(const std::string& chosen, int filterIndex) {
  const std::string ext = Upper(FileExtension(chosen));
  // Any other typed extension is replaced: "trace.txt" with filter 2 becomes "trace.bmp". A typed
  // image extension keeps its case.
  if (ext == ".PNG" || ext == ".BMP" || ext == ".WMF" || ext == ".EMF") return chosen;
  return ReplaceExtension(chosen, FilterExtension(filterIndex));
}

std::optional<ChartImageFormat> ChartImageFormatOf(const std::string& fileName) {
  const std::string ext = Upper(FileExtension(fileName));
  // Only the letter after the dot decides; "trace." leaves just "." and no format.
  if (ext.size() < 2) return std::nullopt;
  switch (ext[1]) {
    case 'B': return ChartImageFormat::Bmp;
    case 'E': return ChartImageFormat::Emf;
    case 'P': return ChartImageFormat::Png;
    case 'W': return ChartImageFormat::Wmf;
    default: return std::nullopt;
  }
}

bool SaveChartPng(Host& host, ChartImageWriters& writers, const std::string& path) {
  const std::string name = ReplaceExtension(path, ".png");
  // The file is checked only after the writer reports success.
  const bool ok = Attempt([&] { return writers.WritePng(name); }) && IsRegularFile(name);
  if (!ok) host.ShowMessage(MessageKind::Error, kPngImageSaveFailed);
  return ok;
}

ChartExportOutcome ExportChart(Host& host, ChartExportDialogState& dialog, ChartImageWriters& writers) {
  // Only the bare name is proposed; its folder is dropped.
  if (!dialog.fileName.empty()) dialog.fileName = FileNameWithoutFolder(dialog.fileName);
  host.Beep();
  auto choice = host.SaveFileDialog(kChartImageDialogTitle, kChartImageFilter, dialog.fileName, dialog.filterIndex);
  if (!choice) return ChartExportOutcome::Cancelled;
  dialog.fileName = choice->path;
  dialog.filterIndex = choice->filterIndex;

  std::string name = ChartExportFileName(choice->path, choice->filterIndex);
  bool ok = false;
  // The name here always ends in one of the four image extensions, so a format is always found.
  switch (ChartImageFormatOf(name).value_or(ChartImageFormat::Png)) {
    case ChartImageFormat::Bmp: ok = Attempt([&] { return writers.WriteBmp(name); }); break;
    case ChartImageFormat::Emf: ok = Attempt([&] { return writers.WriteEmf(name); }); break;
    case ChartImageFormat::Png:
      // On failure SaveChartPng shows the PNG message, and the check below then adds the general
      // one.
      ok = SaveChartPng(host, writers, name);
      // The PNG save writes "trace.PNG" as trace.png; on a file system that
      // tells the two apart, that is the file to look for.
      name = ReplaceExtension(name, ".png");
      break;
    case ChartImageFormat::Wmf: ok = Attempt([&] { return writers.WriteWmf(name); }); break;
  }
  // A file left over from an earlier export must not pass for a new one: the
  // writer's own result counts as well as the file being there.
  if (!ok || !IsRegularFile(name)) {
    host.ShowMessage(MessageKind::Error, kChartImageSaveFailed);
    return ChartExportOutcome::Failed;
  }
  return ChartExportOutcome::Written;
}

}  // namespace meridot
