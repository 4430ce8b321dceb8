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
  // Rejected bytes that follow each other make one piece (one "Error" reply).
  auto reject = [&out](std::string text) {
    if (!out.empty() && !out.back().valid) out.back().text += text;
    else out.push_back({std::move(text), false});
  };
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
    } else if (Match(std::string_view(&c, 1)) == 0) {
      // A byte that starts nothing, perhaps breaking off a command: refused with it.
      reject(std::move(candidate));
      pending_.clear();
      ++i;
    } else {
      // The command broke off; the byte starts the next one.
      reject(std::move(pending_));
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
