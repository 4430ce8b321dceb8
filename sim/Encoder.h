#pragma once
// The modelled BiSS C encoder behind the box: 128 control registers (the
// selected bank at 0x00..0x3F, the direct registers at 0x40..0x7F), a
// volatile and a non-volatile copy of every bank, the KEY-then-COMMAND
// interface, live status and values, self-calibration, the debug page and
// the position frame. All time comes from the Host's tick count.

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "sim/Bank.h"
#include "sim/Layout.h"
#include "sim/Motion.h"
#include "sim/Profile.h"
#include "tools/Host.h"

namespace meridot::sim {

// Outcome of one register access as the encoder answers it on the BiSS line.
enum class Access { Ok, Silent, NotWritable };

// Codes written to the COMMAND register after KEY 0xB4.
namespace commands {
constexpr uint8_t kStoreConfig = 0x63;
constexpr uint8_t kClearPersistent = 0x62;
constexpr uint8_t kTakeMultiturn = 0x6D;
constexpr uint8_t kStoreUserMemory = 0x75;
constexpr uint8_t kFactoryReset = 0x72;
constexpr uint8_t kSelfCalibration = 0x41;
constexpr uint8_t kDebugUnlock = 0x47;
constexpr uint8_t kKey = 0xB4;
constexpr uint8_t kDebugKey = 0xD9;
}  // namespace commands

constexpr int kDebugBank = 0xDF;

// The ring's code track for a code length of 5 to 10 bits.
std::vector<uint8_t> MakeCodeTrack(int codeLength);

class Encoder {
 public:
  Encoder(EncoderProfile profile, Host& host, uint32_t seed);

  const EncoderProfile& profile() const { return profile_; }
  const Layout& layout() const { return layout_; }

  // Supply from the box. Power-up reloads the volatile copy from the
  // non-volatile one; the encoder answers after the power-up delay.
  void SetSupply(bool on);
  bool Supplied() const { return supplied_; }
  // True when the encoder answers position requests now.
  bool AnswersFrames();
  // True when it answers register access now (not during self-calibration).
  bool AnswersRegisters();

  // One register (address 0..127). Caller checks AnswersRegisters first.
  uint8_t ReadRegister(int address);
  // count registers from address (within 0..127) into out.
  void ReadBlock(int address, int count, uint8_t* out);
  Access WriteRegister(int address, uint8_t value);
  // Several registers written in one transfer: all or nothing.
  Access WriteBlock(int address, const uint8_t* values, int count);

  // The 64-bit frame for the "4" command; the flags make the error or
  // warning bit active whatever the status says.
  uint64_t Frame(bool forceError = false, bool forceWarning = false);

  // World controls.
  void SetSpeed(double unitsPerMinute);
  void SetNoise(double counts);
  void SetSignalScale(double factor) { signalScale_ = factor; }
  void ForceStatus(uint32_t bits) { forcedStatus_ = bits; }
  uint32_t ForcedStatus() const { return forcedStatus_; }
  // Bank numbers from `bank` on no longer take effect in 0x40 (-1: all do).
  void RefuseBanksFrom(int bank) { refuseFrom_ = bank; }
  void SetTemperature(double celsius) { temperature_ = celsius; }

  // Inspection for tests and the README's figures.
  Bank VolatileBank(int bank) { return BankView(bank); }
  Bank StoredBank(int bank) const;
  int SelectedBank() const { return direct_[0]; }
  bool DebugUnlocked() const { return debugUnlocked_; }
  bool Calibrating();
  uint8_t CalCounter() const { return calCounter_; }
  uint32_t StatusWord();
  uint32_t PersistentStatus() const { return persistent_; }
  double SignalLevel();
  int64_t MultiturnOffset() const { return mtOffset_; }
  Motion& motion() { return motion_; }
  uint32_t now() { return host_.TickCount(); }

 private:
  // Initial memory (EncoderImage.cpp).
  void BuildImage();
  void BuildIdentification();
  void BuildEds();
  void BuildConfig();
  void BuildErrorMap();
  void BuildHardFault();

  // Live values (EncoderLive.cpp).
  void Tick();  // finishes self-calibration, latches persistent status
  void RefreshDirect();
  Bank BankView(int bank);
  Bank DebugPage();
  uint32_t StatusFromSignal(double level) const;

  // Commands (EncoderCommands.cpp).
  void Command(uint8_t code);
  void StoreConfig();
  void FactoryReset();
  void StartSelfCalibration();
  void FinishSelfCalibration();
  void TakeMultiturn();
  bool Locked() const;
  bool Writable(int bank, int reg) const;

  int64_t Counts();  // sampled position minus the zero offset
  uint32_t CountsPerUnit() const;

  EncoderProfile profile_;
  Layout layout_;
  Host& host_;
  Motion motion_;
  std::mt19937 random_;

  std::array<uint8_t, 64> direct_{};  // 0x40..0x7F
  std::map<int, Bank> ram_;           // volatile copy
  std::map<int, Bank> nv_;            // non-volatile copy
  std::map<int, Bank> factory_;       // configuration and map as delivered

  bool supplied_ = true;
  uint32_t powerTick_ = 0;
  uint32_t powerUps_ = 1;
  bool debugUnlocked_ = false;
  // The last register write, so a COMMAND only counts right after its KEY.
  int lastWriteAddress_ = -1;
  uint8_t lastKey_ = 0, keyBefore_ = 0;

  uint32_t persistent_ = 0;
  uint32_t forcedStatus_ = 0;
  double signalScale_ = 1.0;
  double temperature_ = 36;
  int refuseFrom_ = -1;
  int64_t mtOffset_ = 0;

  bool calRunning_ = false;
  uint32_t calStart_ = 0;
  uint32_t calDuration_ = 0;
  bool calTimedOut_ = false;
  uint8_t calCounter_ = 0;
  uint32_t calResult_ = 0;  // status bits above the counter
  bool calStored_ = false;  // a successful calibration is in use (8-bit status: bit 6 after a power-up)
  uint16_t calEccentricity_ = 0, calAngle_ = 0;
  int16_t calShift_ = 0;
  uint16_t cycleTime_ = 1000;
  std::vector<uint8_t> codeTrack_;  // the ring's code, one bit per entry
};

}  // namespace meridot::sim
