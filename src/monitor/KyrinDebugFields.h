#pragma once
// What the Kyrin debug readout knows after its last reading: the fields of
// the encoder's debug page and the texts the page shows. The monitor owns
// one; the readout fills it and the debug recording writes its lines from it.

#include <array>
#include <cstdint>
#include <string>

namespace meridot {

// MIS values a debug page can carry (a Kyrin-4 carries all of them).
constexpr std::size_t kMisCapacity = 56;

struct TKyrinDebug {
  // Number of MIS values of the last reading: 56 for a Kyrin-4, 53 otherwise;
  // 0 before the first reading.
  uint8_t MisSensors = 0;
  // MIS values of the last reading; entries beyond MisSensors keep older
  // contents.
  std::array<int8_t, kMisCapacity> Kyrindbg_MIS{};
  std::string Kyrindbg_k1;  // code word A as "0"/"1"
  std::string Kyrindbg_k2;  // code word B
  uint8_t Kyrindbg_IzbranDekod = 0;  // selected decoding phase, from 1
  int8_t Kyrindbg_komparacijski_nivo = 0;
  uint8_t Kyrindbg_komp_warning = 0;  // half-width of the comparison warning band
  uint16_t Kyrindbg_CycleTime = 0;    // encoder clocks
  uint16_t Kyrindbg_ResetCnt = 0;
  int16_t Speed = 0;  // the old Kyrin-2 page carries a speed instead of the phase

  // Derived figures of the last reading.
  std::array<int64_t, 3> Harmonics{};  // orders L-1, L, L+1
  double Tilt = 0;

  // The texts of the page's labels as the last reading left them (a label a
  // reading does not touch keeps its text).
  std::string lblKyrindbg_dekod;
  std::string lblKodaNaGrafu;
  std::string lblKyrindbg_cycle;
  std::string lblSensorResetCounter;
  std::string lblKyrindbg_NaklonSenzorja;
};

}  // namespace meridot
