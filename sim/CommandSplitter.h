#pragma once
// Cuts the byte stream the box receives into commands by their grammar:
// the commands carry no terminator, so only their shape tells where one
// ends. Bytes that fit no command come out as rejected pieces.

#include <string>
#include <string_view>
#include <vector>

namespace meridot::sim {

// True when text is exactly one command of the box's grammar.
bool IsWholeCommand(std::string_view text);

struct CommandPiece {
  std::string text;
  bool valid = false;  // a complete command; false: bytes that fit none
};

class CommandSplitter {
 public:
  // Appends bytes and returns what they completed, in order.
  std::vector<CommandPiece> Feed(std::string_view bytes);
  // Gives up on an incomplete command (its bytes come back rejected).
  std::vector<CommandPiece> Flush();
  bool Pending() const { return !pending_.empty(); }

 private:
  std::string pending_;
};

}  // namespace meridot::sim
