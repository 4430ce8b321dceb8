#pragma once
// Text conversions for the metafile records: the 8-bit Windows Western code
// page of old metafiles and the UTF-16 of enhanced ones.

#include <string>
#include <vector>

namespace meridot {

// UTF-8 to Windows-1252; characters it lacks (and broken UTF-8) become '?'.
std::string Utf8ToWindows1252(const std::string& utf8);
// UTF-8 to UTF-16 code units; broken UTF-8 becomes U+FFFD.
std::u16string Utf8ToUtf16(const std::string& utf8);
// Code points of a UTF-8 text; broken sequences give U+FFFD.
std::vector<char32_t> DecodeUtf8(const std::string& utf8);

}  // namespace meridot
