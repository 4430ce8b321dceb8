#pragma once
// Saving a chart as an image file: the save dialog's rules (the remembered
// name, the extension taken from the typed name or from the filter), the
// choice of the format by the extension's first letter, and the check that
// the file really was written. The drawing itself is left to the writers
// the caller hands in (Qt for the bitmaps, our own metafile writers).

#include <optional>
#include <string>

#include "tools/Host.h"

namespace meridot {

enum class ChartImageFormat { Png, Bmp, Wmf, Emf };

// Filter of the save dialog; indexes 1 to 4 in this order.
inline constexpr const char* kChartImageFilter = "PNG|*.png|BMP|*.bmp|WMF|*.wmf|EMF|*.emf";
inline constexpr const char* kChartImageDialogTitle = "Save chart image";
inline constexpr const char* kChartImageSaveFailed = "Shranjevanje slike ni bilo uspešno!";
inline constexpr const char* kPngImageSaveFailed = "Shranjevanje PNG slike ni bilo uspešno!";

// What the save dialog keeps between uses. The window owns one for all its
// charts, so the second export proposes the first export's name.
struct ChartExportDialogState {
  std::string fileName;  // last chosen name, as the dialog returned it
  int filterIndex = 1;   // last chosen filter (1 PNG, 2 BMP, 3 WMF, 4 EMF)
};

// The image writers of one chart. Each returns true only when the whole file
// was written and closed without error; a target that cannot be opened,
// written or replaced gives false.
class ChartImageWriters {
 public:
  virtual ~ChartImageWriters() = default;
  virtual bool WritePng(const std::string& path) = 0;
  virtual bool WriteBmp(const std::string& path) = 0;
  virtual bool WriteWmf(const std::string& path) = 0;
  virtual bool WriteEmf(const std::string& path) = 0;
};

enum class ChartExportOutcome { Cancelled, Written, Failed };

// The name without its folder ("/tmp/a/trace.png" -> "trace.png").
std::string FileNameWithoutFolder(const std::string& path);
// The extension with its dot as typed ("trace.Emf" -> ".Emf"; "" when none).
std::string FileExtension(const std::string& path);
// Replaces the extension, or appends one when there is none.
std::string ReplaceExtension(const std::string& path, const std::string& extension);
// Extension of a dialog filter index: 1 ".png", 2 ".bmp", 3 ".wmf", 4 ".emf";
// any other index counts as 1.
std::string FilterExtension(int filterIndex);
// The name the export writes: the typed extension when it is one of the four
// image extensions (any case), otherwise the selected filter's.
std::string ChartExportFileName(const std::string& chosen, int filterIndex);
// Format by the first letter after the dot of the upper-cased extension:
// B bitmap, E enhanced metafile, P PNG, W Windows metafile.
std::optional<ChartImageFormat> ChartImageFormatOf(const std::string& fileName);

// PNG save: forces ".png", writes, and on failure shows the PNG message.
bool SaveChartPng(Host& host, ChartImageWriters& writers, const std::string& path);

// The whole export: beep, save dialog (remembered name without folder),
// extension and format, writing, and the failure message. Failure means the
// writer reported an error or no regular file of the name exists afterwards.
ChartExportOutcome ExportChart(Host& host, ChartExportDialogState& dialog, ChartImageWriters& writers);

}  // namespace meridot
