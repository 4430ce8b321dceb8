#pragma once
// Reading a whole file as bytes, for the loaders that check every line
// before they act.

#include <optional>
#include <string>

namespace meridot {

// The file's bytes; nullopt when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace meridot
