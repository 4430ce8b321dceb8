/*
 * Builds a placeable Windows metafile by hand. RecordWriter visits each drawing step and appends
 * the records to words_ as 16-bit words, while tracking the object table, the largest record and
 * the most slots ever used. WmfBytes then writes the placeable header, the standard header that
 * needs those totals, and the records, all little-endian. Coordinates are scaled by
 * WmfUnitsPerPixel to stay within signed 16 bits, and U clamps whatever still falls outside.
 */
#include "metafile/WmfWriter.h"

#include <algorithm>
#include <cmath>

#include "metafile/MetafileText.h"
#include "record/ChartExportFile.h"

namespace meridot {

namespace {

constexpr uint16_t kMapAnisotropic = 8;
constexpr uint16_t kBkTransparent = 1;
constexpr uint16_t kPenSolid = 0, kPenNull = 5;
constexpr uint16_t kBrushSolid = 0;
constexpr uint16_t kAlignLeft = 0, kAlignRight = 2, kAlignCenter = 6;
constexpr uint16_t kAlignTop = 0, kAlignBottom = 8, kAlignBaseline = 24;

// Red goes in the low byte, then green, then blue.
uint32_t ColorRef(const ChartColor& c) { return c.r | (c.g << 8) | (c.b << 16); }

class RecordWriter {
 public:
  explicit RecordWriter(double scale) : scale_(scale) {}

  // Size counts words, including the three header words, and is stored low word first; a record
  // with two parameters has size 5.
  void Record(uint16_t function, const std::vector<uint16_t>& params) {
    const uint32_t size = 3 + static_cast<uint32_t>(params.size());
    words_.push_back(static_cast<uint16_t>(size & 0xFFFF));
    words_.push_back(static_cast<uint16_t>(size >> 16));
    words_.push_back(function);
    words_.insert(words_.end(), params.begin(), params.end());
    maxRecord_ = std::max(maxRecord_, size);
  }

  // Clamped so a coordinate outside the 16-bit range is pinned to the edge instead of wrapping.
  int16_t U(double pixels) const {
    return static_cast<int16_t>(std::clamp(std::lround(pixels * scale_), -32767L, 32767L));
  }
  // Keeps the bit pattern: -1 becomes 0xFFFF.
  static uint16_t W(int16_t v) { return static_cast<uint16_t>(v); }
  static void Color(std::vector<uint16_t>& p, const ChartColor& c) {
    p.push_back(static_cast<uint16_t>(ColorRef(c) & 0xFFFF));
    p.push_back(static_cast<uint16_t>(ColorRef(c) >> 16));
  }

  // Objects take the lowest free slot of the table, as players expect.
  uint16_t Create(uint16_t function, const std::vector<uint16_t>& params) {
    // With slots 0 and 1 in use and 0 then deleted, the next object takes slot 0 again; a full
    // table grows by one.
    size_t slot = std::find(used_.begin(), used_.end(), false) - used_.begin();
    if (slot == used_.size()) used_.push_back(false);
    used_[slot] = true;
    // The header needs the table size, which is the highest number of slots ever in use.
    objects_ = std::max(objects_, static_cast<uint16_t>(used_.size()));
    Record(function, params);
    // Every created object is selected at once, replacing the previous one of its kind.
    Record(kWmfSelectObject, {static_cast<uint16_t>(slot)});
    return static_cast<uint16_t>(slot);
  }
  void Delete(uint16_t slot) {
    Record(kWmfDeleteObject, {slot});
    used_[slot] = false;
  }

  uint16_t Pen(uint16_t style, double width, const ChartColor& c) {
    // Style, width (at least one unit), a zero second width word, then the colour in two words.
    std::vector<uint16_t> p{style, W(std::max<int16_t>(1, U(width))), 0};
    Color(p, c);
    return Create(kWmfCreatePenIndirect, p);
  }
  uint16_t Brush(const ChartColor& c) {
    std::vector<uint16_t> p{kBrushSolid};
    Color(p, c);
    p.push_back(0);
    return Create(kWmfCreateBrushIndirect, p);
  }

  void operator()(const DrawFill& f) {
    uint16_t pen = Pen(kPenNull, 0, f.color);
    uint16_t brush = Brush(f.color);
    // A rectangle without outline leaves out its right and bottom edges: one unit more.
    Record(kWmfRectangle, {W(U(f.rect.bottom) + 1), W(U(f.rect.right) + 1), W(U(f.rect.top)), W(U(f.rect.left))});
    Delete(brush);
    Delete(pen);
  }

  void operator()(const DrawLine& l) {
    if (l.points.size() < 2) return;
    uint16_t pen = Pen(kPenSolid, l.width, l.color);
    // A polyline record holds at most as many points as its 16-bit count allows.
    for (size_t start = 0; start + 1 < l.points.size(); start += 8000) {
      const size_t end = std::min(l.points.size(), start + 8001);
      std::vector<uint16_t> p{static_cast<uint16_t>(end - start)};
      for (size_t i = start; i < end; ++i) {
        p.push_back(W(U(l.points[i].x)));
        p.push_back(W(U(l.points[i].y)));
      }
      Record(kWmfPolyline, p);
    }
    Delete(pen);
  }

  void operator()(const DrawDot& d) {
    // The outline is one pixel wide, that is scale units.
    uint16_t pen = Pen(kPenSolid, 1, d.color);
    uint16_t brush = Brush(d.color);
    const double r = d.radius;
    Record(kWmfEllipse, {W(U(d.center.y + r)), W(U(d.center.x + r)), W(U(d.center.y - r)), W(U(d.center.x - r))});
    Delete(brush);
    Delete(pen);
  }

  void operator()(const ChartText& t) {
    const std::string bytes = Utf8ToWindows1252(t.text);
    if (bytes.empty()) return;
    const uint16_t turn = t.vertical ? 900 : 0;  // tenths of a degree, counter-clockwise
    std::vector<uint16_t> font{W(static_cast<int16_t>(-U(t.height))),  // character height
                               0, turn, turn,
                               static_cast<uint16_t>(t.bold ? 700 : 400),
                               0,        // not italic, not underlined
                               0,        // not struck out, ANSI character set
                               0,        // default output and clipping precision
                               0x2204};  // antialiased quality; variable pitch, swiss family
    std::string face = "Arial";
    // The face name fills 32 bytes, nul-padded, packed two to a word with the low byte first.
    face.resize(32, '\0');
    for (size_t i = 0; i < face.size(); i += 2)
      font.push_back(static_cast<uint16_t>(static_cast<uint8_t>(face[i]) | (static_cast<uint8_t>(face[i + 1]) << 8)));
    uint16_t handle = Create(kWmfCreateFontIndirect, font);

    std::vector<uint16_t> color;
    Color(color, t.color);
    Record(kWmfSetTextColor, color);
    uint16_t align = t.align == ChartTextAlign::Left ? kAlignLeft : t.align == ChartTextAlign::Right ? kAlignRight : kAlignCenter;
    double x = t.x, y = t.y;
    switch (t.base) {
      case ChartTextBase::Top: align |= kAlignTop; break;
      case ChartTextBase::Bottom: align |= kAlignBottom; break;
      case ChartTextBase::Middle:
        // the baseline sits about a third of the height below the middle of the letters
        align |= kAlignBaseline;
        (t.vertical ? x : y) += 0.35 * t.height;
        break;
    }
    Record(kWmfSetTextAlign, {align, 0});

    // Byte count, then the text padded to an even length, then y and x.
    std::vector<uint16_t> p{static_cast<uint16_t>(bytes.size())};
    for (size_t i = 0; i < bytes.size(); i += 2) {
      const uint8_t lo = static_cast<uint8_t>(bytes[i]);
      const uint8_t hi = i + 1 < bytes.size() ? static_cast<uint8_t>(bytes[i + 1]) : 0;
      p.push_back(static_cast<uint16_t>(lo | (hi << 8)));
    }
    p.push_back(W(U(y)));
    p.push_back(W(U(x)));
    Record(kWmfTextOut, p);
    // Deleting the font frees its slot for the next step.
    Delete(handle);
  }

  std::vector<uint16_t> words_;
  uint32_t maxRecord_ = 3;
  uint16_t objects_ = 0;

 private:
  double scale_;
  std::vector<bool> used_;
};

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

// A largest side of 1000 pixels gives 32, clamped to 16; 3000 gives 10; above 16000 it is 1. Up to
// 32000 pixels, the side times the scale thus stays within 32000.
int WmfUnitsPerPixel(int width, int height) {
  const int largest = std::max({width, height, 1});
  return std::clamp(32000 / largest, 1, 16);
}

std::vector<uint8_t> WmfBytes(const ChartDrawing& drawing) {
  const int scale = WmfUnitsPerPixel(drawing.width, drawing.height);
  RecordWriter w(scale);
  const int16_t width = w.U(drawing.width), height = w.U(drawing.height);
  w.Record(kWmfSetMapMode, {kMapAnisotropic});
  w.Record(kWmfSetWindowOrg, {0, 0});
  // Extent parameters are height then width, again in reverse order.
  w.Record(kWmfSetWindowExt, {RecordWriter::W(height), RecordWriter::W(width)});
  w.Record(kWmfSetBkMode, {kBkTransparent});
  for (const auto& step : drawing.steps) std::visit(w, step);
  w.Record(kWmfEof, {});

  std::vector<uint8_t> out;
  // Placeable header: key, no handle, bounding box, units per inch, reserved, checksum.
  const uint16_t header[10] = {static_cast<uint16_t>(kWmfPlaceableKey & 0xFFFF), static_cast<uint16_t>(kWmfPlaceableKey >> 16),
                               0, 0, 0, RecordWriter::W(width), RecordWriter::W(height),
                               static_cast<uint16_t>(96 * scale), 0, 0};
  // The checksum is the XOR of the ten header words; their units per inch of 96 times scale keeps
  // one pixel at 1/96 inch.
  uint16_t checksum = 0;
  for (uint16_t v : header) {
    Put16(out, v);
    checksum ^= v;
  }
  Put16(out, checksum);
  // Metafile header: on disk, 9 words, version 3.0, size in words, objects, largest record.
  Put16(out, 1);
  Put16(out, 9);
  Put16(out, 0x0300);
  // The size counts the 9 header words and the records, not the placeable header.
  Put32(out, 9 + static_cast<uint32_t>(w.words_.size()));
  Put16(out, w.objects_);
  // The largest record is measured in words; it starts at 3, the size of the closing record.
  Put32(out, w.maxRecord_);
  Put16(out, 0);
  for (uint16_t v : w.words_) Put16(out, v);
  return out;
}

bool WriteWmfFile(const ChartDrawing& drawing, const std::string& path) { return WriteWholeFile(path, WmfBytes(drawing)); }

}  // namespace meridot
