#pragma once
// A box seen through a recorder: every command the tool sends is kept, and
// the answer comes from the wrapped device or, without one, from a script
// (a reply per command, "0:00" for any other write, a refusal on demand).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FakeHost.h"
#include "biss/AccessLayer.h"
#include "link/InProcessPort.h"

namespace meridot::testing {

class RecordingDevice : public CommandDevice {
 public:
  explicit RecordingDevice(CommandDevice* inner = nullptr) : inner_(inner) {}

  std::string Exchange(std::string_view command) override {
    sent.emplace_back(command);
    if (onCommand) onCommand(sent.back());
    if (auto it = replies.find(sent.back()); it != replies.end()) return it->second + "\r";
    if (inner_) return inner_->Exchange(command);
    // Without a device: every write succeeds, every read gives zeros, the
    // supply switches.
    if (command.substr(0, 2) == "Ws") return "0:00\r";
    if (command.size() == 7 && command[0] == 'R') {
      const int count = std::stoi(std::string(command.substr(1, 2)));
      return "0:00:" + std::string(2 * static_cast<std::size_t>(count), '0') + "\r";
    }
    if (command == "N") return "Encoder power ON\r";
    if (command == "F") return "Encoder power OFF\r";
    return "";
  }
  bool Plugged() const override { return inner_ ? inner_->Plugged() : true; }

  // Called with every command before it is answered.
  std::function<void(const std::string&)> onCommand;
  // Commands sent since the last Clear().
  std::vector<std::string> sent;
  // Fixed replies (without the CR) that take precedence over the device.
  std::map<std::string, std::string> replies;
  void Clear() { sent.clear(); }
  void SetInner(CommandDevice* inner) { inner_ = inner; }

 private:
  CommandDevice* inner_;
};

// An access layer whose port is a RecordingDevice.
struct RecordedAccess {
  FakeHost host;
  RecordingDevice device;
  Link link{host};
  AccessLayer access{link};

  explicit RecordedAccess(CommandDevice* inner = nullptr) : device(inner) {
    link.transport.ReplyTimeout = 500;
    link.port = std::make_unique<InProcessPort>(device, host);
  }
};

}  // namespace meridot::testing
