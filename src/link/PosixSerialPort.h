#pragma once
// A termios serial device: opened read-write and exclusive, 115200 8N1 raw.

#include <memory>

#include "link/SerialPort.h"

namespace meridot {

class PosixSerialPort : public SerialPort {
 public:
  // Opens and configures the device. Returns nullptr when the device cannot
  // be opened, is held by another program, or refuses the settings; errorText
  // then says why.
  static std::unique_ptr<PosixSerialPort> Open(const std::string& path, std::string* errorText = nullptr);
  ~PosixSerialPort() override;

  int Write(std::string_view bytes) override;
  std::size_t Queued() override;
  std::string Read(std::size_t count) override;
  void ReadQueued(std::string& out) override;
  bool PurgeInput() override;
  void WaitReadable(uint32_t timeoutMs) override;
  bool Close() override;
  std::string Name() const override { return path_; }
  int Descriptor() const { return fd_; }

 private:
  PosixSerialPort(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
};

}  // namespace meridot
