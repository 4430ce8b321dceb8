// Every encoder profile as the access layer identifies it through the
// in-process port: type, frame lengths and data sheet.

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "biss/AccessLayer.h"
#include "link/InProcessPort.h"
#include "sim/Profiles.h"

namespace meridot::sim {
namespace {

// One row of the table: the profile name handed to MakeBox, the EncoderType that identification
// must report, and the MtLength and StLength expected afterwards.
struct Expected {
  const char* profile;
  int type;
  int mt, st;
};

class IdentifyProfiles : public ::testing::TestWithParam<Expected> {};

TEST_P(IdentifyProfiles, TypeLengthsAndDataSheet) {
  const Expected& e = GetParam();
  meridot::testing::FakeHost host;
  auto box = MakeBox(e.profile, host, 3);
  ASSERT_NE(box, nullptr);
  Link link(host);
  link.transport.ReplyTimeout = 500;
  link.port = std::make_unique<InProcessPort>(*box, host);
  AccessLayer access(link);
  ASSERT_TRUE(access.IdentifyEncoder()) << access.BissErrorText;
  EXPECT_EQ(access.EncoderType, e.type);
  // Type 5 is the one row whose data sheet is not required to load. ReadEds is still expected to
  // succeed, but a failure does not stop the test, and neither the user bank nor the signature is
  // compared for it.
  if (e.type != 5) {
    ASSERT_TRUE(access.ReadEds()) << access.BissErrorText;
    EXPECT_EQ(access.EdsSummary.UserBankFirst, box->encoder()->profile().userFirst);
  } else {
    EXPECT_TRUE(access.ReadEds()) << access.BissErrorText;
  }
  EXPECT_EQ(access.MtLength, e.mt);
  EXPECT_EQ(access.StLength, e.st);
  if (e.type != 5) {
    EXPECT_EQ(access.Signature.PartNumber, box->encoder()->profile().partNumber);
    EXPECT_EQ(access.Signature.SerialNumber, box->encoder()->profile().serialNumber);
  }
  // Once identified, a position read must come back with no communication, CRC or bit error.
  access.ReadPosition();
  EXPECT_EQ(access.Position.ErrComm, 0);
  EXPECT_FALSE(access.Position.ErrCRC);
  EXPECT_FALSE(access.Position.ErrBit);
}

// The kyrin2 and kyrin4 firmware variants must identify with the same type and lengths as their
// base profiles.
INSTANTIATE_TEST_SUITE_P(Profiles, IdentifyProfiles,
                         ::testing::Values(Expected{"kyrin2-old", 1, 16, 17}, Expected{"kyrin2", 2, 16, 19},
                                           Expected{"kyrin4", 7, 16, 20}, Expected{"halgo", 3, 16, 17},
                                           Expected{"halgo-bbm4", 8, 16, 18}, Expected{"tavo", 4, 0, 24},
                                           Expected{"brenna", 5, 12, 13}, Expected{"fw4", 6, 12, 18},
                                           Expected{"sorel-rotary", 9, 16, 18},
                                           Expected{"sorel-linear", 10, 0, 26},
                                           Expected{"kyrin2-fw2.2", 2, 16, 19}, Expected{"kyrin2-fw2.3", 2, 16, 19},
                                           Expected{"kyrin2-fw2.5", 2, 16, 19},
                                           Expected{"kyrin4-fw4.1", 7, 16, 20}),
                         [](const auto& info) {
                           // gtest accepts only letters, digits and underscores in parameter
                           // names, so "kyrin2-fw2.2" is reported as "kyrin2_fw2_2".
                           std::string n = info.param.profile;
                           for (char& c : n)
                             if (c == '-' || c == '.') c = '_';
                           return n;
                         });

TEST(IdentifyForeign, ForeignEncoderIsNotTheMakers) {
  meridot::testing::FakeHost host;
  auto box = MakeBox("foreign", host);
  Link link(host);
  link.port = std::make_unique<InProcessPort>(*box, host);
  AccessLayer access(link);
  ASSERT_TRUE(access.ReadRegisters(0x40, 64));
  // Takes buffer byte 0x3F as the high byte and 0x3E as the low byte of a 16-bit value, which must
  // not equal 0x4B56 for the foreign profile.
  EXPECT_NE(access.RegisterBuffer[0x3F] * 256 + access.RegisterBuffer[0x3E], 0x4B56);
}

}  // namespace
}  // namespace meridot::sim
