// Splitting CSV lines into fields, the numbers in the fields, and cutting a
// file's text into lines.
#include "FuzzSupport.h"
#include "tools/CsvFields.h"

using namespace meridot;

// The first byte picks one of five separators (byte % 5), and the rest is the text. Each line must
// hold no newline, only the space separator may yield no fields, each field fits kCsvFieldMax, and
// the fields together are never longer than the line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const char separators[] = {';', ',', ' ', '\t', '"'};
  const char separator = separators[in.Byte() % sizeof separators];
  const std::string_view text = in.Rest();

  for (std::string_view line : SplitTextLines(text)) {
    FUZZ_CHECK(line.find('\n') == std::string_view::npos);
    const std::vector<std::string> fields = SplitCsvFields(line, separator);
    FUZZ_CHECK(!fields.empty() || separator == ' ');
    std::size_t total = 0;
    for (const std::string& field : fields) {
      FUZZ_CHECK(field.size() <= kCsvFieldMax);
      total += field.size();
      // A parsed integer must parse back to itself from its decimal text. Fields containing 0x or
      // 0X are left out of this check.
      if (const auto n = ParseCsvInteger(field); n && field.find("0x") == std::string::npos &&
                                                 field.find("0X") == std::string::npos)
        FUZZ_CHECK(ParseCsvInteger(std::to_string(*n)) == n);
    }
    FUZZ_CHECK(total <= line.size());
  }
  return 0;
}
