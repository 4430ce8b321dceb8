#pragma once
// The pure parts of the position display of each tick: the position in
// counts, the frame flags text and colours, the jump text and the display
// text of a box reply.

#include <cstdint>
#include <string>
#include <string_view>

#include "biss/EncoderPosition.h"
#include "monitor/IndicatorColour.h"

namespace meridot {

// Position in counts. Sorel Linear (type 10) has no multiturn: a single-turn
// value above 0.8 x counts per turn is the negative side (value - counts per
// turn). Every other type: multiturn x counts per turn + single-turn, in 64
// bits.
int64_t PositionCount(uint8_t encoderType, int32_t mt, uint32_t st, uint64_t stMaxCount);

// "Error bit ", "Warning bit ", "CRC error ", as they apply, in this order.
std::string FrameFlagsText(const TEncoderPosition& p);
// The position bar: red on a CRC error, else light red on the error bit,
// else yellow on the warning bit, else the button face.
IndicatorColour PositionBarColour(const TEncoderPosition& p);
// pnlCRCerror: light red on a CRC error, else grey.
IndicatorColour CrcPanelColour(const TEncoderPosition& p);

// Single-turn steps of more than this many counts between clean frames are
// logged as jumps.
constexpr int64_t kStJumpLimit = 2000;
// "MT jump " and/or "ST jump " against the last clean frame; empty for a
// frame with the error bit or a CRC error.
std::string JumpText(const TEncoderPosition& p, int32_t testMtOld, int64_t testStOld);

// A reply of the box as a label shows it: the 8-bit text as UTF-8 (bytes
// above 127 taken as Latin-1) without its closing carriage return / line
// feed. With trim, surrounding blanks and control characters go as well.
std::string ReplyDisplayText(std::string_view reply, bool trim = false);

// "0x" and the byte as two upper-case hexadecimal digits.
std::string HexByteText(uint8_t value);

}  // namespace meridot
