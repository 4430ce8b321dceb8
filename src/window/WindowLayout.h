#pragma once
// Sizes of the window frame: the fixed client area, the title and position
// panels, and how the large position display moves the pages and the window.

#include <cstdint>
#include <string>

namespace meridot::window {

inline constexpr int kClientWidth = 1018;
inline constexpr int kClientHeight = 716;
inline constexpr int kTitlePanelHeight = 81;
inline constexpr int kStripHeight = 8;
inline constexpr uint32_t kStripColour = 4227327;  // 0x4080FF read as blue-green-red: orange #FF8040
inline constexpr int kPageGap = 3;                 // between the position panel and the pages

struct PositionPanelLayout {
  int fontPoints;
  int labelHeight;
  int panelHeight;
};

// Small display (the start-up look) or large display.
PositionPanelLayout PositionLayoutFor(bool large);

inline int PageTopBelow(int panelTop, int panelHeight) { return panelTop + panelHeight + kPageGap; }

// The window's height was 37 pixels more than the pages' bottom, title bar and
// frame included; 33 of those are the frame, so the client area ends 4 pixels
// below the pages.
inline constexpr int kPageBottomMargin = 4;
inline int ClientHeightFor(int pageTop, int pageHeight) { return pageTop + pageHeight + kPageBottomMargin; }

// The page control's height, fixed at creation so that the small display
// fills the client area exactly.
int PageHeight();

// "Meridot for T554-3D and encoders Kyrin, Halgo, Sorel (1.2.3.4)".
inline constexpr const char* kWindowCaption = "Meridot for T554-3D and encoders Kyrin, Halgo, Sorel";
std::string CaptionWithVersion(unsigned major, unsigned minor, unsigned release, unsigned build);

}  // namespace meridot::window
