// Splitting CSV lines into fields and reading the numbers in them.

#include <gtest/gtest.h>

#include "tools/CsvFields.h"

namespace meridot {
namespace {

using Fields = std::vector<std::string>;

TEST(SplitCsvFields, Lines) {
  struct Case {
    const char* line;
    char separator;
    Fields fields;
  };
  const Case cases[] = {
      {"5;12;200", ';', {"5", "12", "200"}},
      {"5;12;200;", ';', {"5", "12", "200", ""}},      // a trailing separator adds an empty field
      {"", ';', {""}},                                 // an empty line is one empty field
      {";;", ';', {"", "", ""}},
      {"\"a;b\";c", ';', {"\"a;b\"", "c"}},            // quotes kept, separator inside them ignored
      {"\"a;b;c", ';', {"\"a;b;c"}},                   // an open quote runs to the end
      {"x\"y\"z;1", ';', {"x\"y\"z", "1"}},
      {"a  b ", ' ', {"a", "b", ""}},                  // blank separator: empty fields skipped, not the last
      {" a", ' ', {"a"}},
      {"\" \" b", ' ', {"\" \"", "b"}},
      {"1,2", ';', {"1,2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCsvFields(c.line, c.separator), c.fields) << c.line;
}

TEST(SplitCsvFields, FieldsStopAt255Characters) {
  const std::string longField(300, 'x');
  const Fields f = SplitCsvFields(longField + ";" + std::string(255, 'y') + ";z", ';');
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0], std::string(255, 'x'));
  EXPECT_EQ(f[1], std::string(255, 'y'));
  EXPECT_EQ(f[2], "z");
  // A quote past the cap still switches quoting, so the separator after it
  // stays inside the field.
  const Fields q = SplitCsvFields(std::string(260, 'a') + "\";b", ';');
  EXPECT_EQ(q, Fields{std::string(255, 'a')});
}

TEST(ParseCsvInteger, Numbers) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  const Case cases[] = {
      {"0", 0},         {"200", 200},      {"-120", -120},   {"+7", 7},          {" 12 ", 12},
      {"0x1F", 31},     {"0X1f", 31},      {"0xFFFFFFFF", -1}, {"300", 300},     {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},     {"2147483648", std::nullopt},        {"0x123456789", std::nullopt},
      {"", std::nullopt}, {"  ", std::nullopt}, {"-", std::nullopt}, {"0x", std::nullopt}, {"12a", std::nullopt},
      {"1 2", std::nullopt}, {"\"5\"", std::nullopt}, {"0x-1", std::nullopt}, {"Value", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCsvInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(SplitTextLines, LineEnds) {
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(SplitTextLines("a\r\nb\r\n"), (Lines{"a", "b"}));
  EXPECT_EQ(SplitTextLines("a\r\nb"), (Lines{"a", "b"}));
  EXPECT_EQ(SplitTextLines("a\nb\n\n"), (Lines{"a", "b", ""}));  // an empty last line counts
  EXPECT_EQ(SplitTextLines("a\r\n\r\n"), (Lines{"a", ""}));
  EXPECT_EQ(SplitTextLines(""), Lines{});
  EXPECT_EQ(SplitTextLines("\r\n"), Lines{""});
}

}  // namespace
}  // namespace meridot
