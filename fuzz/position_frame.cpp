// The position frame parser: any reply of the position command, any frame
// lengths (also beyond the frame's limits).
#include "FuzzSupport.h"
#include "biss/PositionFrame.h"

using namespace meridot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const unsigned mt = in.Byte() % 40;
  const unsigned st = in.Byte() % 40;
  const uint8_t flags = in.Byte();
  const int32_t result = (flags & 3) == 3 ? -1 : 0;

  TEncoderPosition position;
  position.ErrCRC = flags & 4;  // flags of an earlier frame
  position.MT_value = 12345;
  position.RxData = std::string(in.Rest());
  const std::string reply = position.RxData;
  std::string errorText;
  ApplyPositionReply(result, mt, st, position, errorText);

  if (result != 0) {
    FUZZ_CHECK(position.ErrComm == result);
    FUZZ_CHECK(position.ErrCRC == bool(flags & 4));
    return 0;
  }
  if (position.ErrComm == 0 && !position.ErrTimeout) {
    FUZZ_CHECK(reply.size() == 17);
    FUZZ_CHECK(position.RxBinDebug.size() == 64);
    const unsigned stBits = st > 32 ? 32 : st;
    if (stBits < 32) FUZZ_CHECK(position.ST_value < (uint64_t{1} << stBits));
  } else if (position.ErrComm != 0) {
    FUZZ_CHECK(position.ErrComm == 97 || position.ErrComm == 98 || position.ErrComm == 99);
    FUZZ_CHECK(!errorText.empty());
  }
  // The split of a bare frame value never reads past its 64 bits.
  uint64_t frame = 0;
  for (char c : reply) frame = frame * 131 + static_cast<uint8_t>(c);
  const FrameFields f = DecodeFrame(frame, mt, st);
  if (st < 32) FUZZ_CHECK(f.st < (uint64_t{1} << st));
  return 0;
}
