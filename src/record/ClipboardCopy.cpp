#include "record/ClipboardCopy.h"

namespace meridot {

// The host clears the clipboard and then places the text; with an empty
// text only the clearing remains.
void CopyTextToClipboard(Host& host, const std::string& utf8Text) { host.SetClipboardText(utf8Text); }

}  // namespace meridot
