#include "window/Pages.h"

#include <string>

namespace meridot::window {

// A linear, exact and case-sensitive search that returns the tab-order index. For example,
// "TabTest" gives 14, and an unknown name gives nullopt.
std::optional<int> PageIndex(std::string_view name) {
  for (std::size_t i = 0; i < kPages.size(); ++i)
    if (kPages[i].name == name) return static_cast<int>(i);
  return std::nullopt;
}

std::string PageNotFoundLine(std::string_view name) {
  return "Page not found \"" + std::string(name) + "\"";
}

}  // namespace meridot::window
