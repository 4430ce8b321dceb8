/*
 * Computes the position panel sizes, the fixed page height and the versioned window caption.
 */
#include "window/WindowLayout.h"

namespace meridot::window {

PositionPanelLayout PositionLayoutFor(bool large) {
  return large ? PositionPanelLayout{38, 63, 84} : PositionPanelLayout{22, 38, 49};
}

int PageHeight() {
  const int panelTop = kTitlePanelHeight + kStripHeight;
  // With the small display: the panel top is 81 + 8 = 89, the page top is 89 + 49 + 3 = 141, and
  // the page height is 716 − 4 − 141 = 571.
  const int top = PageTopBelow(panelTop, PositionLayoutFor(false).panelHeight);
  return kClientHeight - kPageBottomMargin - top;
}

std::string CaptionWithVersion(unsigned major, unsigned minor, unsigned release, unsigned build) {
  return std::string(kWindowCaption) + " (" + std::to_string(major) + "." + std::to_string(minor) + "." +
         std::to_string(release) + "." + std::to_string(build) + ")";
}

}  // namespace meridot::window
