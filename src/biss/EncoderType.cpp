/*
 * Maps an encoder type code to the name shown in the type panel. Codes 1 to 10 each get their own
 * name, while 0 and every other code fall to "UNKNOWN".
 */
#include "biss/EncoderType.h"

namespace meridot {

std::string EncoderTypeText(uint8_t type) {
  switch (type) {
    case kTypeKyrin2Old: return "Kyrin-2 OLD";
    case kTypeKyrin2: return "Kyrin-2";
    case kTypeHalgo: return "Halgo";
    case kTypeTavo: return "Tavo";
    case kTypeBrenna: return "Brenna";
    case kTypeGenericFw4: return "Generic Norva FW4";
    case kTypeKyrin4: return "Kyrin-4";
    case kTypeHalgoBbm4: return "Halgo BBM 4";
    case kTypeSorelRotary: return "Sorel Rotary";
    case kTypeSorelLinear: return "Sorel Linear";
    default: return "UNKNOWN";
  }
}

}  // namespace meridot
