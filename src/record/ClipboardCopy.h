#pragma once
// The one clipboard operation the pages share (identification, air-gap
// statistics, self-calibration results, noise report): the clipboard then
// holds exactly the given text, as Unicode text. An empty text still clears
// whatever was there before.

#include <string>

#include "tools/Host.h"

namespace meridot {

void CopyTextToClipboard(Host& host, const std::string& utf8Text);

}  // namespace meridot
