#pragma once
// Windows metafile (placeable, 16-bit records) of a laid-out chart: pens,
// brushes and fonts created, selected and deleted around each drawing step;
// polylines, ellipses, rectangles and text records. The picture keeps the
// chart's pixel size at 96 dots per inch; logical units are a fraction of a
// pixel so lines keep their sub-pixel positions.

#include <cstdint>
#include <string>
#include <vector>

#include "record/ChartExportDrawing.h"

namespace meridot {

// Record functions this writer uses.
enum WmfFunction : uint16_t {
  kWmfEof = 0x0000,
  kWmfSetBkMode = 0x0102,
  kWmfSetMapMode = 0x0103,
  kWmfSetTextColor = 0x0209,
  kWmfSetWindowOrg = 0x020B,
  kWmfSetWindowExt = 0x020C,
  kWmfSelectObject = 0x012D,
  kWmfSetTextAlign = 0x012E,
  kWmfDeleteObject = 0x01F0,
  kWmfCreatePenIndirect = 0x02FA,
  kWmfCreateFontIndirect = 0x02FB,
  kWmfCreateBrushIndirect = 0x02FC,
  kWmfPolyline = 0x0325,
  kWmfEllipse = 0x0418,
  kWmfRectangle = 0x041B,
  kWmfTextOut = 0x0521,
};

inline constexpr uint32_t kWmfPlaceableKey = 0x9AC6CDD7;

// Logical units per pixel: as fine as the 16-bit coordinates allow, at most 16.
int WmfUnitsPerPixel(int width, int height);

std::vector<uint8_t> WmfBytes(const ChartDrawing& drawing);
// Writes the file with every step checked (see WriteWholeFile).
bool WriteWmfFile(const ChartDrawing& drawing, const std::string& path);

}  // namespace meridot
