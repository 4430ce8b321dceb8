#pragma once
// The T554-3D interface box: the BiSS master that answers the ASCII command
// set, with one modelled encoder behind it (or none). It is a CommandDevice,
// so meridot::InProcessPort talks to it directly; the pty server feeds it
// commands cut from a byte stream.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "link/InProcessPort.h"
#include "sim/CommandSplitter.h"
#include "sim/Encoder.h"
#include "sim/Faults.h"
#include "tools/Host.h"

namespace meridot::sim {

class Box : public meridot::CommandDevice {
 public:
  // encoder may be null: a box with nothing on its BiSS line.
  Box(Host& host, std::unique_ptr<Encoder> encoder, uint32_t seed = 1);

  // Answers what one write carries: normally one command; several commands
  // are answered in turn, and bytes that fit no command get an "Error" reply.
  // Empty while unplugged or when a fault swallows the reply.
  std::string Exchange(std::string_view command) override;
  bool Plugged() const override { return plugged_; }

  // One complete command (as CommandSplitter delivers it), faults applied.
  std::string Answer(std::string_view command);
  // The reply to bytes that fit no command.
  std::string Reject(std::string_view bytes);

  // The world around the box.
  void Unplug() { plugged_ = false; }
  void Replug() { plugged_ = true; }
  // Known names: FaultNames() plus "bankrefuse" (rate = first refused bank,
  // negative to switch off). False for an unknown name.
  bool SetFault(const std::string& name, double rate);
  // The next `count` commands the fault applies to are hit.
  bool SetFaultOnce(const std::string& name, int count = 1);
  void ClearFaults();
  void RefuseBanksFrom(int bank);
  void ForceStatus(uint32_t bits);
  void SetRpm(double rpm);
  void SetNoise(double counts);
  void SetOldVersion(bool old) { oldVersion_ = old; }

  Encoder* encoder() { return encoder_.get(); }
  bool SupplyOn() const { return supplyOn_; }
  int ClockCode() const { return clockCode_; }
  Faults& faults() { return faults_; }
  uint64_t CommandsAnswered() const { return answered_; }
  // Position commands ("4") answered, time-out frames included.
  uint64_t PositionsAnswered() const { return positionsAnswered_; }

 private:
  std::string Reply(std::string_view command);
  std::string Frame();
  std::string Read(int count, int address);
  std::string WriteSingle(int value, int address);
  std::string BufferByte(int index, int value);
  std::string Commit(int length, int address);
  std::string Readout(char command);
  bool EncoderAnswers();
  bool TouchesEncoder(char first) const;

  Host& host_;
  std::unique_ptr<Encoder> encoder_;
  Faults faults_;
  uint32_t seed_;
  bool plugged_ = true;
  bool supplyOn_ = true;
  bool oldVersion_ = false;
  int clockCode_ = 4;
  std::array<uint8_t, 64> buffer_{};
  std::array<bool, 64> filled_{};
  int bufferFilled_ = 0;  // entries 0..n-1 have all been written
  uint64_t answered_ = 0;
  uint64_t positionsAnswered_ = 0;
};

}  // namespace meridot::sim
