#pragma once
// Enhanced metafile of a laid-out chart, drawn through libEMF's GDI calls:
// pens, brushes and fonts, polylines, ellipses, rectangles and Unicode text.
// The frame keeps the chart's pixel size at 96 dots per inch.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "record/ChartExportDrawing.h"

namespace meridot {

// The whole file in memory; nullopt when the library refused to draw it.
std::optional<std::vector<uint8_t>> EmfBytes(const ChartDrawing& drawing);
// Writes the file with every step checked (see WriteWholeFile).
bool WriteEmfFile(const ChartDrawing& drawing, const std::string& path);

}  // namespace meridot
