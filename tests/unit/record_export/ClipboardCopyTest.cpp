/*
 * CopyTextToClipboard puts the text on the host clipboard byte for byte, CR LF and UTF-8 included,
 * and an empty text leaves it empty.
 */
#include <gtest/gtest.h>

#include "FakeHost.h"
#include "record/ClipboardCopy.h"

namespace meridot {
namespace {

TEST(ClipboardCopy, HoldsExactlyTheTextAndAnEmptyTextClears) {
  testing::FakeHost host;
  CopyTextToClipboard(host, "Encoder type: Kyrin-2\r\nGap: 12 µm\r\n");
  EXPECT_EQ(host.clipboard, "Encoder type: Kyrin-2\r\nGap: 12 µm\r\n");
  CopyTextToClipboard(host, "");
  EXPECT_EQ(host.clipboard, "");
}

}  // namespace
}  // namespace meridot
