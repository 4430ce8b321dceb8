#include "sim/CommandSplitter.h"

#include <array>

namespace meridot::sim {
namespace {

// '#' stands for one decimal digit.
constexpr std::array<std::string_view, 16> kShapes = {
    "v", "r", "e", "i", "m", "b", "t", "s", "N", "F", "4",
    "M##", "R##:###", "Ws###:###", "Wbf##:###", "Wcn##:###"};

bool Fits(std::string_view text, std::string_view shape) {
  if (text.size() > shape.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (shape[i] == '#' ? (c < '0' || c > '9') : c != shape[i]) return false;
  }
  return true;
}

// 0: fits no shape; 1: the start of one; 2: a whole command.
int Match(std::string_view text) {
  int best = 0;
  for (std::string_view shape : kShapes) {
    if (!Fits(text, shape)) continue;
    if (text.size() == shape.size()) return 2;
    best = 1;
  }
  return best;
}

bool Blank(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }

}  // namespace

bool IsWholeCommand(std::string_view text) { return !text.empty() && Match(text) == 2; }

std::vector<CommandPiece> CommandSplitter::Feed(std::string_view bytes) {
  std::vector<CommandPiece> out;
  for (size_t i = 0; i < bytes.size();) {
    const char c = bytes[i];
    if (pending_.empty() && Blank(c)) {  // line ends typed by a person are ignored
      ++i;
      continue;
    }
    std::string candidate = pending_ + c;
    const int m = Match(candidate);
    if (m == 2) {
      out.push_back({std::move(candidate), true});
      pending_.clear();
      ++i;
    } else if (m == 1) {
      pending_ = std::move(candidate);
      ++i;
    } else if (pending_.empty()) {
      out.push_back({std::string(1, c), false});
      ++i;
    } else if (Match(std::string_view(&c, 1)) == 0) {
      // The command broke off on a byte that starts nothing: one refusal.
      out.push_back({std::move(candidate), false});
      pending_.clear();
      ++i;
    } else {
      // The command broke off; the byte starts the next one.
      out.push_back({std::move(pending_), false});
      pending_.clear();
    }
  }
  return out;
}

std::vector<CommandPiece> CommandSplitter::Flush() {
  std::vector<CommandPiece> out;
  if (!pending_.empty()) out.push_back({std::move(pending_), false});
  pending_.clear();
  return out;
}

}  // namespace meridot::sim
