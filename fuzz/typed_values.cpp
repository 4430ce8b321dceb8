// Values people type: the KEY and COMMAND edits of the register page, and
// the integer fields of the configuration pages.
#include "FuzzSupport.h"
#include "biss/RegisterPage.h"
#include "config/ConfigField.h"

using namespace meridot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::string text(in.Rest());

  std::string refusal;
  const std::optional<uint8_t> edit = ParseRegisterEdit(text, &refusal);
  FUZZ_CHECK(edit.has_value() == refusal.empty());

  const std::optional<uint32_t> field = ParseConfigInteger(text);
  const std::optional<int64_t> number = ParseConfigNumber(text);
  if (field) {
    // The 32-bit form of a number the same text gives.
    if (number) FUZZ_CHECK(static_cast<uint32_t>(*number) == *field);
    FUZZ_CHECK(ParseConfigInteger(std::to_string(*field)) == field);
  }
  (void)WriteProtectStateText(text);
  (void)NotAnIntegerText(text);
  return 0;
}
