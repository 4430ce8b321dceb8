#pragma once
// Plain values the core hands to the window: colours and page visibility steps.

#include <cstdint>
#include <string>
#include <utility>

namespace meridot {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// Verdict colours of checksum labels.
constexpr Rgb kVerdictMatch{174, 255, 215};
constexpr Rgb kVerdictMismatch{255, 91, 91};

// One step of showing or hiding pages; the window applies them in order.
struct PageStep {
  enum Kind {
    HidePageControl,
    HideAllButSystemConfig,  // hide the tabs of every page but System Config
    ShowTab,                 // ShowTabByName(tab, visible), then make it active when asked
    ShowPageControl,
  };
  Kind kind = ShowTab;
  std::string tab;
  bool visible = false;
  bool active = false;
  bool operator==(const PageStep&) const = default;

  static PageStep Do(Kind kind) {
    PageStep s;
    s.kind = kind;
    return s;
  }
  static PageStep Tab(std::string tab, bool visible, bool active = false) {
    PageStep s;
    s.tab = std::move(tab);
    s.visible = visible;
    s.active = active;
    return s;
  }
};

}  // namespace meridot
