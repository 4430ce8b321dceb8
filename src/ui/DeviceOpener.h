#pragma once
// A port opener for a box in the same process: the candidate with the given
// name opens an in-process port to the device; every other name fails. The
// window's --simulate mode and the window tests search through it.

#include <memory>
#include <string>

#include "link/Discovery.h"
#include "link/InProcessPort.h"

namespace meridot::ui {

class DeviceOpener : public PortOpener {
 public:
  DeviceOpener(CommandDevice& device, Host& host, std::string name = "sim")
      : device_(device), host_(host), name_(std::move(name)) {}

  std::unique_ptr<SerialPort> Open(const std::string& name) override {
    if (name != name_) return nullptr;
    return std::make_unique<InProcessPort>(device_, host_, name_);
  }
  const std::string& Name() const { return name_; }

 private:
  CommandDevice& device_;
  Host& host_;
  std::string name_;
};

}  // namespace meridot::ui
