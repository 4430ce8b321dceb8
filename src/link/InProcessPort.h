#pragma once
// A port that hands each command straight to a device object in the same
// process (the emulator, or a scripted test device). Whatever the device
// answers is queued as if the box had sent it.

#include <string>

#include "link/SerialPort.h"
#include "tools/Host.h"

namespace meridot {

class CommandDevice {
 public:
  virtual ~CommandDevice() = default;
  // Takes one command exactly as written and returns the bytes the box
  // answers: normally text ending in a carriage return, possibly nothing.
  virtual std::string Exchange(std::string_view command) = 0;
  // False while the box is unplugged: writes then fail.
  virtual bool Plugged() const { return true; }
};

class InProcessPort : public SerialPort {
 public:
  // The host's Sleep stands for waiting on an idle line, so a fake host's
  // virtual clock moves on when nothing comes.
  InProcessPort(CommandDevice& device, Host& host, std::string name = "sim")
      : device_(device), host_(host), name_(std::move(name)) {}

  int Write(std::string_view bytes) override;
  std::size_t Queued() override;
  std::string Read(std::size_t count) override;
  bool PurgeInput() override;
  void WaitReadable(uint32_t timeoutMs) override;
  bool Close() override;
  std::string Name() const override { return name_; }

 private:
  CommandDevice& device_;
  Host& host_;
  std::string name_;
  std::string queue_;
  bool closed_ = false;
};

}  // namespace meridot
