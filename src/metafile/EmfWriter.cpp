/*
 * Renders a ChartDrawing as an enhanced metafile held in memory. EmfBytes opens a memory stream,
 * and Draw creates a libEMF device context on it, maps sixteenths of a pixel onto the frame, and
 * visits each drawing step with GdiPainter. GdiPainter creates and selects the pens, brushes or
 * font for each step and deletes them afterwards. Closing the metafile writes the records into the
 * stream, whose buffer becomes the returned bytes.
 */
#include "metafile/EmfWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <variant>

#include "metafile/MetafileText.h"
#include "record/ChartExportFile.h"

// libEMF's Windows headers come last: they define min and max as macros.
#include <libEMF/emf.h>
#undef min
#undef max

namespace meridot {

namespace {

// Sixteenths of a pixel keep fractional coordinates and widths without rounding them to whole
// pixels.
constexpr int kUnitsPerPixel = 16;

COLORREF Ref(const ChartColor& c) { return RGB(c.r, c.g, c.b); }

class GdiPainter {
 public:
  explicit GdiPainter(HDC dc) : dc_(dc) {}

  static INT U(double pixels) { return static_cast<INT>(std::lround(pixels * kUnitsPerPixel)); }

  void operator()(const DrawFill& f) {
    HGDIOBJ oldPen = SelectObject(dc_, GetStockObject(NULL_PEN));
    HBRUSH brush = CreateSolidBrush(Ref(f.color));
    HGDIOBJ oldBrush = SelectObject(dc_, brush);
    // Without an outline the rectangle leaves out its right and bottom edges, so each one grows by
    // one unit.
    Rectangle(dc_, U(f.rect.left), U(f.rect.top), U(f.rect.right) + 1, U(f.rect.bottom) + 1);
    SelectObject(dc_, oldBrush);
    SelectObject(dc_, oldPen);
    DeleteObject(brush);
  }

  void operator()(const DrawLine& l) {
    if (l.points.size() < 2) return;
    // A width below one unit still draws a hairline pen.
    const INT width = U(l.width) < 1 ? 1 : U(l.width);
    HPEN pen = CreatePen(PS_SOLID, width, Ref(l.color));
    HGDIOBJ old = SelectObject(dc_, pen);
    std::vector<POINT> pts;
    pts.reserve(l.points.size());
    for (const auto& p : l.points) pts.push_back(POINT{U(p.x), U(p.y)});
    Polyline(dc_, pts.data(), static_cast<INT>(pts.size()));
    SelectObject(dc_, old);
    DeleteObject(pen);
  }

  void operator()(const DrawDot& d) {
    // The outline is one pixel (16 units) wide and in the fill colour.
    HPEN pen = CreatePen(PS_SOLID, kUnitsPerPixel, Ref(d.color));
    HBRUSH brush = CreateSolidBrush(Ref(d.color));
    HGDIOBJ oldPen = SelectObject(dc_, pen);
    HGDIOBJ oldBrush = SelectObject(dc_, brush);
    Ellipse(dc_, U(d.center.x - d.radius), U(d.center.y - d.radius), U(d.center.x + d.radius), U(d.center.y + d.radius));
    SelectObject(dc_, oldBrush);
    SelectObject(dc_, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
  }

  void operator()(const ChartText& t) {
    const std::u16string text = Utf8ToUtf16(t.text);
    if (text.empty()) return;
    static const WCHAR kFace[] = {'A', 'r', 'i', 'a', 'l', 0};
    // Escapement and orientation are in tenths of a degree: 900 turns the text a quarter turn
    // counter-clockwise.
    const INT turn = t.vertical ? 900 : 0;
    HFONT font = CreateFontW(-U(t.height), 0, turn, turn, t.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                             ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                             VARIABLE_PITCH | FF_SWISS, kFace);
    HGDIOBJ old = SelectObject(dc_, font);
    SetTextColor(dc_, Ref(t.color));
    UINT align = t.align == ChartTextAlign::Left ? TA_LEFT : t.align == ChartTextAlign::Right ? TA_RIGHT : TA_CENTER;
    double x = t.x, y = t.y;
    switch (t.base) {
      case ChartTextBase::Top: align |= TA_TOP; break;
      case ChartTextBase::Bottom: align |= TA_BOTTOM; break;
      case ChartTextBase::Middle:
        align |= TA_BASELINE;
        (t.vertical ? x : y) += 0.35 * t.height;
        break;
    }
    SetTextAlign(dc_, align);
    std::vector<WCHAR> wide(text.begin(), text.end());
    TextOutW(dc_, U(x), U(y), wide.data(), static_cast<INT>(wide.size()));
    SelectObject(dc_, old);
    DeleteObject(font);
  }

 private:
  HDC dc_;
};

// Draws into the stream; the library writes the file when the metafile is closed.
bool Draw(const ChartDrawing& drawing, std::FILE* stream) {
  // The frame is in hundredths of a millimetre: pixels at 96 per inch.
  const RECT frame{0, 0, static_cast<LONG>(std::lround(drawing.width * 2540.0 / 96)),
                   static_cast<LONG>(std::lround(drawing.height * 2540.0 / 96))};
  // Two nul-ended strings plus the array's own terminator give the double-nul layout the
  // description expects.
  static const char kDescription[] = "Meridot\0Chart\0";
  HDC dc = CreateEnhMetaFileWithFILEA(0, stream, &frame, kDescription);
  if (!dc) return false;
  // Logical units are sixteenths of a pixel; the viewport is the frame in
  // the reference device's own pixels.
  auto perMm = [dc](int res, int size) {
    const int pixels = GetDeviceCaps(dc, res), mm = GetDeviceCaps(dc, size);
    // Falls back to 96 pixels per inch when the reference device reports no size.
    return pixels > 0 && mm > 0 ? double(pixels) / mm : 96 / 25.4;
  };
  const double devicePerMmX = perMm(HORZRES, HORZSIZE);
  const double devicePerMmY = perMm(VERTRES, VERTSIZE);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  // Example: a 960 x 540 chart has a window of 15360 x 8640 units and a frame of 25400 x 14288
  // hundredths of a millimetre, that is 254 mm wide.
  SetWindowExtEx(dc, drawing.width * kUnitsPerPixel, drawing.height * kUnitsPerPixel, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetViewportExtEx(dc, static_cast<INT>(std::lround(frame.right / 100.0 * devicePerMmX)),
                   static_cast<INT>(std::lround(frame.bottom / 100.0 * devicePerMmY)), nullptr);
  SetBkMode(dc, TRANSPARENT);
  GdiPainter painter(dc);
  for (const auto& step : drawing.steps) std::visit(painter, step);
  HENHMETAFILE metafile = CloseEnhMetaFileWithFILE(dc);
  if (!metafile) return false;
  DeleteEnhMetaFile(metafile);
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> EmfBytes(const ChartDrawing& drawing) {
  if (drawing.width <= 0 || drawing.height <= 0) return std::nullopt;
  char* buffer = nullptr;
  size_t size = 0;
  // open_memstream grows buffer itself; buffer and size hold the final contents only after fclose.
  std::FILE* stream = open_memstream(&buffer, &size);
  if (!stream) return std::nullopt;
  bool drawn = false;
  // An exception thrown while drawing is reported as a refusal, and the stream is still closed and
  // freed below.
  try {
    drawn = Draw(drawing, stream);
  } catch (const std::exception&) {
    drawn = false;
  }
  const bool closed = std::fclose(stream) == 0;
  std::optional<std::vector<uint8_t>> bytes;
  // Nothing is returned unless drawing and closing both succeeded and the result is non-empty.
  if (drawn && closed && size > 0) bytes.emplace(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

bool WriteEmfFile(const ChartDrawing& drawing, const std::string& path) {
  auto bytes = EmfBytes(drawing);
  return bytes && WriteWholeFile(path, *bytes);
}

}  // namespace meridot
