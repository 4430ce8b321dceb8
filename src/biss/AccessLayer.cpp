/*
 * Register and position commands of the access layer. Each builds a command string, sends it
 * through the link's transport to the interface handle, and passes the result code and reply to a
 * classifier that decides success and error text. RegisterBuffer, BissErrorText and Position are
 * shared state that the calls overwrite. SaveToFlash and ReadBank chain two commands in a fixed
 * order and stop at the first failure.
 */
#include "biss/AccessLayer.h"

#include "biss/PositionFrame.h"
#include "biss/RegisterReplies.h"

namespace meridot {
namespace {

// An outcome without error text leaves errorText as it was, so a success does not clear an earlier
// message.
void Apply(const RegisterReplyOutcome& outcome, std::string& errorText) {
  if (outcome.errorText) errorText = *outcome.errorText;
}

}  // namespace

bool AccessLayer::ReadRegisters(uint8_t address, uint8_t count) {
  // Zeroing comes before the range check, so a refused count or a failed read leaves zeros rather
  // than bytes from an earlier read.
  RegisterBuffer.fill(0);
  // The buffer holds 64 bytes, so 0 and 65 to 255 are rejected without sending anything.
  if (count < 1 || count > RegisterBuffer.size()) {
    BissErrorText = "Register count " + std::to_string(count) + " is outside 1 to 64";
    return false;
  }
  const std::string command = ReadCommand(address, count);
  std::string reply;
  const int32_t result = link.transport.SendCommand(link.InterfaceHandle(), command, 0, reply);
  // Register reads also store the transport result here, so ErrComm reflects the last read of
  // either kind.
  Position.ErrComm = result;
  const ReadReplyOutcome outcome = ClassifyReadReply(command, count, result, reply);
  Apply(outcome, BissErrorText);
  if (outcome.ok) RegisterBuffer = outcome.bytes;
  return outcome.ok;
}

bool AccessLayer::WriteRegister(uint8_t address, uint8_t value) {
  const std::string command = WriteCommand(address, value);
  std::string reply;
  const int32_t result = link.transport.SendCommand(link.InterfaceHandle(), command, 0, reply);
  const RegisterReplyOutcome outcome = ClassifyWriteReply(command, result, reply);
  Apply(outcome, BissErrorText);
  return outcome.ok;
}

bool AccessLayer::WriteRegisterBuffer(uint8_t address, uint8_t length) {
  if (length < 1 || length > RegisterWriteBuffer.size()) {
    BissErrorText = "Buffer length " + std::to_string(length) + " is outside 1 to 64";
    return false;
  }
  std::string reply;
  // Each byte travels as its own command. The first refused byte returns at once, so the commit
  // below is never sent.
  for (uint8_t i = 0; i < length; ++i) {
    const std::string command = BufferByteCommand(i, RegisterWriteBuffer[i]);
    const int32_t result = link.transport.SendCommand(link.InterfaceHandle(), command, 0, reply);
    const RegisterReplyOutcome outcome = ClassifyBufferByteReply(command, result, reply);
    if (!outcome.ok) {
      Apply(outcome, BissErrorText);
      return false;
    }
  }
  // The commit names the target address and length; the buffered bytes are only written to the
  // registers by this step.
  const std::string commit = CommitCommand(address, length);
  const int32_t result = link.transport.SendCommand(link.InterfaceHandle(), commit, 0, reply);
  const RegisterReplyOutcome outcome = ClassifyCommitReply(commit, result, reply);
  Apply(outcome, BissErrorText);
  return outcome.ok;
}

bool AccessLayer::SaveToFlash(uint8_t command) {
  // The command register is written only if the unlock write succeeded.
  return WriteRegister(kKeyRegister, kKeyUnlock) && WriteRegister(kCommandRegister, command);
}

bool AccessLayer::SelectBank(uint8_t bank) { return WriteRegister(kBankSelectRegister, bank); }

// The bank is selected first, then registers 0x00 to 0x3F are read; a failed select skips the
// read.
bool AccessLayer::ReadBank(uint8_t bank) { return SelectBank(bank) && ReadRegisters(0x00, 64); }

void AccessLayer::ReadPosition() {
  // The reply goes straight into RxData: a partial reply after a time-out is
  // kept, and nothing changes when the command could not be sent.
  const int32_t result = link.transport.SendCommand(link.InterfaceHandle(), "4", 0, Position.RxData);
  // Decoding uses the current MtLength and StLength, so the frame lengths must already be set by
  // identification or the data sheet.
  ApplyPositionReply(result, MtLength, StLength, Position, BissErrorText);
}

}  // namespace meridot
