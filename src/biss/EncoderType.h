#pragma once
// The kinds of encoder identification tells apart.

#include <cstdint>
#include <string>

namespace meridot {

constexpr uint8_t kTypeNone = 0;
constexpr uint8_t kTypeKyrin2Old = 1;
constexpr uint8_t kTypeKyrin2 = 2;
constexpr uint8_t kTypeHalgo = 3;
constexpr uint8_t kTypeTavo = 4;
constexpr uint8_t kTypeBrenna = 5;
constexpr uint8_t kTypeGenericFw4 = 6;
constexpr uint8_t kTypeKyrin4 = 7;
constexpr uint8_t kTypeHalgoBbm4 = 8;
constexpr uint8_t kTypeSorelRotary = 9;
constexpr uint8_t kTypeSorelLinear = 10;
// The type before any identification.
constexpr uint8_t kTypeAtLoad = kTypeKyrin2;

// Text of pnlEncoderType ("UNKNOWN" for codes without a name, also 0).
std::string EncoderTypeText(uint8_t type);

inline bool IsKyrin(uint8_t t) { return t == kTypeKyrin2Old || t == kTypeKyrin2 || t == kTypeKyrin4; }
inline bool IsHalgo(uint8_t t) { return t == kTypeHalgo || t == kTypeHalgoBbm4; }
inline bool IsSorel(uint8_t t) { return t == kTypeSorelRotary || t == kTypeSorelLinear; }

}  // namespace meridot
