// The classification of the box's replies to the register commands.
#include "FuzzSupport.h"
#include "biss/RegisterReplies.h"

using namespace meridot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  // kind % 4 picks the classifier, and bit 4 of kind makes the transport result -1. The count is
  // 1..64 and the address 0..127.
  const uint8_t kind = in.Byte();
  const uint8_t count = static_cast<uint8_t>(in.Byte() % 64 + 1);
  const uint8_t address = in.Byte() & 0x7F;
  const int32_t transport = (kind & 0x10) ? -1 : 0;
  const std::string_view reply = in.Rest();

  switch (kind % 4) {
    case 0: {
      const ReadReplyOutcome r = ClassifyReadReply(ReadCommand(address, count), count, transport, reply);
      // taken stays within 0..count. Success needs at least one byte and a good transport, and the
      // bytes past taken stay zero.
      FUZZ_CHECK(r.taken >= 0 && r.taken <= count);
      if (r.ok) FUZZ_CHECK(r.taken > 0 && transport == 0);
      for (int i = r.taken; i < 64; ++i) FUZZ_CHECK(r.bytes[i] == 0);
      break;
    }
    case 1: {
      const RegisterReplyOutcome r = ClassifyWriteReply(WriteCommand(address, count), transport, reply);
      if (r.ok) FUZZ_CHECK(transport == 0);
      break;
    }
    case 2: {
      // count - 1 gives a buffer index of 0..63. Success also requires the reply to start with
      // '0', the ok status that the simulated box's BufferByte sends.
      const RegisterReplyOutcome r = ClassifyBufferByteReply(BufferByteCommand(count - 1, address), transport, reply);
      if (r.ok) FUZZ_CHECK(transport == 0 && !reply.empty() && reply[0] == '0');
      break;
    }
    default: {
      const RegisterReplyOutcome r = ClassifyCommitReply(CommitCommand(address, count), transport, reply);
      if (r.ok) FUZZ_CHECK(transport == 0);
      break;
    }
  }
  return 0;
}
