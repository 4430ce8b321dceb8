#pragma once
// Writing a finished image file with every step checked: opening (which
// replaces an existing file), writing, flushing and closing. A target that
// cannot be replaced, a full disk or a vanished folder all give false.

#include <cstdint>
#include <string>
#include <vector>

namespace meridot {

// On a failure after the file was opened the half-written file is removed,
// so no broken image is left behind under the chosen name.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace meridot
