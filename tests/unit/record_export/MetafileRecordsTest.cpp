/*
 * Reads back the bytes WmfBytes and EmfBytes make from a ChartDrawing and checks them field by
 * field. It checks the headers and checksum, that record sizes chain exactly to the file's end,
 * and that each drawing step becomes its record. It also checks that GDI objects are created,
 * selected and deleted through the object table, and how coordinates, colours and text are
 * encoded. The readers use at(), so a wrong offset throws instead of reading past the bytes. The
 * Western code page and UTF-16 conversions are tested on their own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "SampleChart.h"
#include "metafile/EmfWriter.h"
#include "metafile/MetafileText.h"
#include "metafile/WmfWriter.h"

namespace meridot {
namespace {

// Little-endian: the low byte comes first.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8)); }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | (uint32_t(U16(b, at + 2)) << 16); }
int16_t S16(const std::vector<uint8_t>& b, size_t at) { return static_cast<int16_t>(U16(b, at)); }

// words is the record length in 16-bit words, counting its own 6-byte size and function header.
struct WmfRecord {
  uint16_t function;
  size_t params;  // byte offset of the first parameter
  uint32_t words;
};

// Reads our own file back the way a player does.
struct ParsedWmf {
  explicit ParsedWmf(const std::vector<uint8_t>& bytes) : b(bytes) {
    // Skips the 22-byte placeable header and the 9-word standard header.
    size_t at = 22 + 18;
    while (at + 6 <= b.size()) {
      const uint32_t words = U32(b, at);
      records.push_back({U16(b, at + 4), at + 6, words});
      // A size under 3 words cannot cover the record's own header, so parsing stops there instead
      // of looping in place.
      if (words < 3) break;
      at += size_t(words) * 2;
    }
    // end is where the size chain stopped; a correct file stops exactly at its size.
    end = at;
  }
  std::vector<WmfRecord> Of(uint16_t function) const {
    std::vector<WmfRecord> out;
    for (const auto& r : records)
      if (r.function == function) out.push_back(r);
    return out;
  }
  // Holds a reference, so the parsed object must not outlive the vector it reads.
  const std::vector<uint8_t>& b;
  std::vector<WmfRecord> records;
  size_t end = 0;
};

TEST(WmfRecords, HeadersChecksumAndRecordSizesAgree) {
  const ChartDrawing drawing = LayOutChart(testing::SampleChart());
  const std::vector<uint8_t> b = WmfBytes(drawing);
  const int scale = WmfUnitsPerPixel(400, 300);
  ASSERT_EQ(b.size() % 2, 0u);
  // placeable header
  EXPECT_EQ(U32(b, 0), kWmfPlaceableKey);
  EXPECT_EQ(S16(b, 6), 0);
  EXPECT_EQ(S16(b, 8), 0);
  EXPECT_EQ(S16(b, 10), 400 * scale);
  EXPECT_EQ(S16(b, 12), 300 * scale);
  // Units per inch are 96 times the scale, so one pixel is 1/96 inch.
  EXPECT_EQ(U16(b, 14), 96 * scale);
  // The checksum is the XOR of the ten words before it.
  uint16_t x = 0;
  for (size_t i = 0; i < 20; i += 2) x ^= U16(b, i);
  EXPECT_EQ(U16(b, 20), x);
  // metafile header: on disk, 9 words, version 3.0, whole size in words
  EXPECT_EQ(U16(b, 22), 1);
  EXPECT_EQ(U16(b, 24), 9);
  EXPECT_EQ(U16(b, 26), 0x0300);
  // The size is in words and counts from the standard header, without the 22 placeable bytes.
  EXPECT_EQ(U32(b, 28) * 2, b.size() - 22);

  ParsedWmf wmf(b);
  ASSERT_FALSE(wmf.records.empty());
  EXPECT_EQ(wmf.end, b.size()) << "record sizes must add up to the file";
  EXPECT_EQ(wmf.records.back().function, kWmfEof);
  EXPECT_EQ(wmf.records.back().words, 3u);
  uint32_t largest = 0;
  for (const auto& r : wmf.records) largest = std::max(largest, r.words);
  // The header keeps the largest record's size in words.
  EXPECT_EQ(U32(b, 34), largest);

  // every record kind this drawing needs is there, and nothing else
  const std::set<uint16_t> known{kWmfEof, kWmfSetBkMode, kWmfSetMapMode, kWmfSetTextColor, kWmfSetWindowOrg,
                                 kWmfSetWindowExt, kWmfSelectObject, kWmfSetTextAlign, kWmfDeleteObject,
                                 kWmfCreatePenIndirect, kWmfCreateFontIndirect, kWmfCreateBrushIndirect,
                                 kWmfPolyline, kWmfEllipse, kWmfRectangle, kWmfTextOut};
  std::map<uint16_t, int> count;
  for (const auto& r : wmf.records) {
    EXPECT_TRUE(known.count(r.function)) << std::hex << r.function;
    ++count[r.function];
  }
  // One polyline per line, one ellipse per dot, and one text record plus one font per text are
  // expected.
  size_t lines = 0, dots = 0, texts = 0;
  for (const auto& s : drawing.steps) {
    lines += std::holds_alternative<DrawLine>(s);
    dots += std::holds_alternative<DrawDot>(s);
    texts += std::holds_alternative<ChartText>(s);
  }
  EXPECT_EQ(count[kWmfPolyline], int(lines));
  EXPECT_EQ(count[kWmfEllipse], int(dots));
  EXPECT_EQ(count[kWmfTextOut], int(texts));
  EXPECT_EQ(count[kWmfCreateFontIndirect], int(texts));
  EXPECT_GE(count[kWmfRectangle], 1);
}

TEST(WmfRecords, ObjectsAreSelectedFromTheTableAndFreedAgain) {
  const std::vector<uint8_t> b = WmfBytes(LayOutChart(testing::SampleChart()));
  ParsedWmf wmf(b);
  // The object table size sits 10 bytes into the standard header.
  const uint16_t tableSize = U16(b, 22 + 10);
  std::vector<bool> live(tableSize, false);
  bool justCreated = false;
  for (const auto& r : wmf.records) {
    const bool creates = r.function == kWmfCreatePenIndirect || r.function == kWmfCreateBrushIndirect ||
                         r.function == kWmfCreateFontIndirect;
    // A player puts each new object in the lowest free slot, so the indexes in select and delete
    // records only check out if that rule is followed here.
    if (creates) {
      // the new object takes the lowest free slot
      auto slot = std::find(live.begin(), live.end(), false);
      ASSERT_NE(slot, live.end()) << "object table too small";
      *slot = true;
    } else if (r.function == kWmfSelectObject) {
      ASSERT_LT(U16(b, r.params), tableSize);
      EXPECT_TRUE(live[U16(b, r.params)]);
      EXPECT_TRUE(justCreated);
    } else if (r.function == kWmfDeleteObject) {
      ASSERT_LT(U16(b, r.params), tableSize);
      EXPECT_TRUE(live[U16(b, r.params)]);
      live[U16(b, r.params)] = false;
    }
    // justCreated only looks at the record just before, so each select must come right after its
    // create.
    justCreated = creates;
  }
  EXPECT_EQ(std::count(live.begin(), live.end(), true), 0) << "every object is deleted again";
}

TEST(WmfRecords, LinesKeepTheirPositionsAndColours) {
  ChartDrawing d;
  d.width = 200;
  d.height = 100;
  DrawLine line{{0x12, 0x34, 0x56}, 2, {{10, 20}, {30.5, 40}, {190, 90}}};
  d.steps.emplace_back(std::in_place_type<DrawLine>, std::move(line));
  const std::vector<uint8_t> b = WmfBytes(d);
  const int s = WmfUnitsPerPixel(200, 100);
  ParsedWmf wmf(b);
  const auto pens = wmf.Of(kWmfCreatePenIndirect);
  ASSERT_EQ(pens.size(), 1u);
  // Pen: style, width in units, then the colour at +6.
  EXPECT_EQ(U16(b, pens[0].params), 0);              // solid
  EXPECT_EQ(S16(b, pens[0].params + 2), 2 * s);      // width
  EXPECT_EQ(U32(b, pens[0].params + 6), 0x563412u);  // colour reference: red in the low byte
  const auto polylines = wmf.Of(kWmfPolyline);
  ASSERT_EQ(polylines.size(), 1u);
  const size_t p = polylines[0].params;
  ASSERT_EQ(S16(b, p), 3);
  // 3 header words, 1 count word, and 2 words per point, so 10 for three points.
  EXPECT_EQ(polylines[0].words, 3u + 1 + 3 * 2);
  EXPECT_EQ(S16(b, p + 2), 10 * s);
  EXPECT_EQ(S16(b, p + 4), 20 * s);
  // 30.5 pixels are scaled and rounded, not truncated.
  EXPECT_EQ(S16(b, p + 6), std::lround(30.5 * s));
  EXPECT_EQ(S16(b, p + 10), 190 * s);
  EXPECT_EQ(S16(b, p + 12), 90 * s);
}

TEST(WmfRecords, TextIsStoredInTheWesternCodePage) {
  ChartDrawing d;
  d.width = 100;
  d.height = 100;
  ChartText t;
  t.text = "Gap (µm)";
  t.x = 50;
  t.y = 20;
  t.height = 10;
  t.vertical = true;
  d.steps.push_back(t);
  const std::vector<uint8_t> b = WmfBytes(d);
  ParsedWmf wmf(b);
  const auto texts = wmf.Of(kWmfTextOut);
  ASSERT_EQ(texts.size(), 1u);
  const size_t p = texts[0].params;
  const int16_t len = S16(b, p);
  // µ takes two bytes in UTF-8 but one in the stored text, so the length is 8.
  ASSERT_EQ(len, 8);
  const std::vector<uint8_t> stored(b.begin() + p + 2, b.begin() + p + 2 + len);
  const std::string expected = "Gap (\xB5m)";
  EXPECT_EQ(stored, std::vector<uint8_t>(expected.begin(), expected.end()));
  const int s = WmfUnitsPerPixel(100, 100);
  EXPECT_EQ(S16(b, p + 2 + 8), 20 * s);  // y before x
  EXPECT_EQ(S16(b, p + 2 + 10), 50 * s);
  const auto fonts = wmf.Of(kWmfCreateFontIndirect);
  ASSERT_EQ(fonts.size(), 1u);
  // The font height is stored negative and scaled like the coordinates.
  EXPECT_EQ(S16(b, fonts[0].params), -10 * s);
  EXPECT_EQ(S16(b, fonts[0].params + 4), 900);  // turned a quarter
  EXPECT_EQ(std::memcmp(&b[fonts[0].params + 18], "Arial\0", 6), 0);
}

TEST(MetafileText, WesternCodePageAndUtf16) {
  // A character with no single-byte form becomes '?', and so does a cut-off sequence.
  EXPECT_EQ(Utf8ToWindows1252("µ°±€ x"), "\xB5\xB0\xB1\x80 x");
  EXPECT_EQ(Utf8ToWindows1252("日"), "?");
  EXPECT_EQ(Utf8ToWindows1252("a\xC3"), "a?");  // cut-off sequence
  EXPECT_EQ(Utf8ToUtf16("µm"), (std::u16string{0x00B5, u'm'}));
  // Above U+FFFF, UTF-16 needs a surrogate pair.
  EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80"), (std::u16string{0xD83D, 0xDE00}));
}

// EMF records are type and size pairs, each size at least 8 and a multiple of 4. The header also
// holds the total size at 48 and the record count at 52. The frame is 400 * 2540 / 96 = 10583,
// allowing 2 for rounding.
TEST(EmfRecords, EnhancedMetafileHoldsVectorRecords) {
  const ChartDrawing drawing = LayOutChart(testing::SampleChart());
  const auto bytes = EmfBytes(drawing);
  ASSERT_TRUE(bytes.has_value());
  const std::vector<uint8_t>& b = *bytes;
  EXPECT_EQ(U32(b, 0), 1u);              // header record
  EXPECT_EQ(U32(b, 40), 0x464D4520u);    // " EMF"
  EXPECT_EQ(U32(b, 48), b.size());       // whole size
  // frame in hundredths of a millimetre: 400 x 300 pixels at 96 per inch
  EXPECT_NEAR(int32_t(U32(b, 32)), 400 * 2540 / 96, 2);
  EXPECT_NEAR(int32_t(U32(b, 36)), 300 * 2540 / 96, 2);

  std::map<uint32_t, int> count;
  size_t at = 0, records = 0;
  // Walks records by their size field; reaching exactly b.size() shows the sizes add up.
  while (at + 8 <= b.size()) {
    const uint32_t type = U32(b, at), size = U32(b, at + 4);
    ASSERT_GE(size, 8u);
    ASSERT_EQ(size % 4, 0u);
    ++count[type];
    ++records;
    at += size;
  }
  EXPECT_EQ(at, b.size());
  EXPECT_EQ(U32(b, 52), records);
  size_t lines = 0, texts = 0;
  for (const auto& s : drawing.steps) {
    lines += std::holds_alternative<DrawLine>(s);
    texts += std::holds_alternative<ChartText>(s);
  }
  constexpr uint32_t kPolyline = 4, kPolyline16 = 87, kEllipse = 42, kExtTextOutW = 84, kEof = 14, kBitmaps[] = {76, 77, 80, 81};
  // A line may be written with either polyline form, so the two counts are summed.
  EXPECT_EQ(count[kPolyline] + count[kPolyline16], int(lines));
  EXPECT_EQ(count[kExtTextOutW], int(texts));
  EXPECT_GE(count[kEllipse], 1);
  EXPECT_EQ(count[kEof], 1);
  for (uint32_t bitmap : kBitmaps) EXPECT_EQ(count[bitmap], 0) << "no bitmap inside the metafile";
}

}  // namespace
}  // namespace meridot
