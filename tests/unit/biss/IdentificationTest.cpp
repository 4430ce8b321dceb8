/*
 * Tests ReadDirectRegisters, IdentifyEncoder and the text helpers they use, with a ScriptedEncoder
 * attached to the BissFixture. The Identify constructor sets up a default direct-register image
 * and data sheet. Classic and Fw4 then place the part number, serial and firmware words where each
 * firmware generation keeps them. Tests check the DirectReadResult fields, the layer's summaries,
 * the commands written to the port and the ordered tab steps. The plain TEST cases check panels,
 * installation distances, text cleaning, type names and base-36 serials without a port.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "BissFixture.h"
#include "ScriptedEncoder.h"
#include "biss/DirectRead.h"
#include "biss/EdsDisplay.h"
#include "biss/IdText.h"

namespace meridot {
namespace {

// Firmware version parts. Classic writes svn as two bytes and Fw4 writes it as four.
struct Fw {
  uint16_t major, minor, comm;
  uint32_t svn;
};

void PutBE(TBiSS_bank& b, int at, uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i, v >>= 8) b[at + i] = static_cast<uint8_t>(v);
}

// enc.direct starts at register 0x40, hence the 0x44 - 0x40 offset for the BiSS serial. The
// default data sheet has MT 16, coarse 2, fine 17, 1 period and 2^17 interpolation counts.
struct Identify : BissFixture {
  ScriptedEncoder enc;
  Identify() {
    enc.Attach(*this);
    enc.SetDirect(0x7E, 0x56);
    enc.SetDirect(0x7F, 0x4B);
    enc.SetDirect(0x43, 34);
    PutBE(enc.direct, 0x44 - 0x40, 0x0012D687, 4);
    DataSheet(16, 2, 17, 1, 1u << 17);
  }
  // Direct 0x41 = 3 and 0x42 = 0x62 point at a BP3 data sheet in bank 3. Common byte 20 names
  // profile bank 4, and byte 21 holds the sum of the three lengths. Both banks are sealed after
  // filling, so their checksums match.
  void DataSheet(int mt, int coarse, int fine, uint32_t periods, uint32_t interpolation) {
    enc.SetDirect(0x41, 3);
    enc.SetDirect(0x42, 0x62);
    TBiSS_bank common{};
    common[1] = 2;
    common[2] = 10;
    common[3] = 20;
    common[20] = 4;
    common[21] = static_cast<uint8_t>(mt + coarse + fine);
    ScriptedEncoder::Seal(common);
    enc.banks[3] = common;
    TBiSS_bank profile{};
    profile[10] = static_cast<uint8_t>(mt);
    profile[12] = static_cast<uint8_t>(coarse);
    profile[14] = static_cast<uint8_t>(fine);
    PutBE(profile, 20, periods, 4);
    PutBE(profile, 24, interpolation, 4);
    ScriptedEncoder::Seal(profile);
    enc.banks[4] = profile;
  }
  // The firmware is four big-endian 16-bit words in bank 0 starting at 0x2F.
  void Classic(const std::string& partNumber, const std::string& serial, Fw fw) {
    enc.PutDirect(0x64, partNumber);
    enc.PutDirect(0x5C, serial);
    TBiSS_bank& bank0 = enc.banks[0];
    PutBE(bank0, 0x2F, fw.major, 2);
    PutBE(bank0, 0x31, fw.minor, 2);
    PutBE(bank0, 0x33, fw.comm, 2);
    PutBE(bank0, 0x35, fw.svn, 2);
  }
  // Direct 0x77 = 4 selects the bank-2 signature layout. checksumError is added to byte 63 after
  // sealing, so any nonzero value breaks the checksum by that amount.
  void Fw4(const std::string& partNumber, const std::string& serial, Fw fw, uint32_t hash, int checksumError = 0) {
    enc.SetDirect(0x77, 4);
    TBiSS_bank bank2{};
    enc.Put(bank2, 0x00, serial);
    enc.Put(bank2, 0x14, partNumber);
    PutBE(bank2, 0x28, fw.major, 2);
    PutBE(bank2, 0x2A, fw.minor, 2);
    PutBE(bank2, 0x2C, fw.comm, 2);
    PutBE(bank2, 0x2E, fw.svn, 4);
    PutBE(bank2, 0x32, hash, 4);
    ScriptedEncoder::Seal(bank2);
    bank2[63] = static_cast<uint8_t>(bank2[63] + checksumError);
    enc.banks[2] = bank2;
  }
  // Searches every command written to the port during the test, not only the last one.
  bool Sent(const std::string& command) const {
    const auto& w = port->written();
    return std::find(w.begin(), w.end(), command) != w.end();
  }
  // Each ShowTab step becomes its name plus "+" or "-" for visible or hidden, and "*" when active.
  // One ordered comparison then covers visibility, activation and order.
  static std::vector<std::string> Tabs(const DirectReadResult& r) {
    std::vector<std::string> t;
    for (const auto& s : r.pages)
      if (s.kind == PageStep::ShowTab) t.push_back(s.tab + (s.visible ? "+" : "-") + (s.active ? "*" : ""));
    return t;
  }
};

// The firmware text joins the four words with dots. The scale denominator 2^17 is the data sheet's
// interpolation count, so the resolution is 360 / 131072 deg. The tab list shows the generic tabs,
// then hiding the register tab, then the family tabs.
TEST_F(Identify, KyrinTwoWithRingFortyNine) {
  Classic("QD049-ABC12", "S1234567", {2, 3, 8, 4321});
  const DirectReadResult r = ReadDirectRegisters(layer);
  ASSERT_TRUE(r.ok) << layer.BissErrorText;
  EXPECT_EQ(layer.EncoderType, kTypeKyrin2);
  EXPECT_EQ(r.pnlEncoderType, "Kyrin-2");
  EXPECT_EQ(r.pnlNorvaIdent, "QD049-ABC12");
  EXPECT_EQ(r.pnlNorvaSerial, "S1234567");
  EXPECT_EQ(r.pnlEncoderFWrev, "2.3.8.4321");
  EXPECT_EQ(r.ringCode, 49);
  EXPECT_EQ(r.EncDolzinaKode, 7);
  EXPECT_FLOAT_EQ(*r.PremerKodeRinga, 42.1f);
  EXPECT_FLOAT_EQ(*r.AirGapK, -83.5563f);
  EXPECT_FLOAT_EQ(*r.AirGapN, 846.1f);
  EXPECT_EQ(r.lblInstallCoeff, "K = -83.56\r\nN = 846.10");
  EXPECT_FALSE(r.EncClockMhz.has_value());
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(*r.identificationText,
            "Part number: QD049-ABC12\r\nSerial BiSS: 0x0012D687\r\nSerial number: S1234567\r\nFirmware: 2.3.8.4321");
  EXPECT_EQ(Tabs(r), (std::vector<std::string>{"TabBissRegisters+", "TabPosition+*", "TabEncoderIdentification+*",
                                               "TabBissRegisters-", "TabEncoderIdentification+", "TabKyrinConfig+",
                                               "TabCalibration+", "TabKyrinStatus+*"}));
  EXPECT_EQ(r.pages.back().kind, PageStep::ShowPageControl);
  // Frame lengths and scaling from the data sheet.
  EXPECT_EQ(layer.MtLength, 16);
  EXPECT_EQ(layer.StLength, 19);
  EXPECT_EQ(layer.Settings.Unit, "deg");
  EXPECT_EQ(layer.Settings.Denominator, 1 << 17);
  EXPECT_DOUBLE_EQ(layer.Position.Resolution_unit, 360.0 / (1 << 17));
  EXPECT_EQ(r.debugRecording, true);
  ASSERT_TRUE(r.kyrin.has_value());
  EXPECT_TRUE(r.kyrin->writeProtect);
  EXPECT_TRUE(r.kyrin->mtArc);
  EXPECT_FALSE(r.kyrin->persistentStatus);
  EXPECT_FALSE(r.kyrin->extendedSerial);
  EXPECT_EQ(layer.Signature.SerialDecoded, "00QGLJ");  // 0x0012D687 = 1234567
}

// A first read of 1.0 makes identification read the firmware again from 0x33. R08:047 and R08:051
// are 8-register reads from 0x2F and 0x33 in decimal. The words there give 1.4.2.1000 and the
// compatibility message.
TEST_F(Identify, OldKyrinTwoFirmwareIsReadFourRegistersFurtherOn) {
  Classic("QD049-ABC12", "S1", {1, 0, 0, 0});
  TBiSS_bank& bank0 = enc.banks[0];
  PutBE(bank0, 0x33, 1, 2);
  PutBE(bank0, 0x35, 4, 2);
  PutBE(bank0, 0x37, 2, 2);
  PutBE(bank0, 0x39, 1000, 2);
  const DirectReadResult r = ReadDirectRegisters(layer);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(layer.EncoderType, kTypeKyrin2Old);
  EXPECT_EQ(r.pnlEncoderType, "Kyrin-2 OLD");
  EXPECT_TRUE(Sent("R08:047"));
  EXPECT_TRUE(Sent("R08:051"));
  EXPECT_EQ(layer.Signature.FWverStr, "1.4.2.1000");
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0], "FW version of the encoder (1.4.2.1000) is not compatible with this software version.");
}

// The space inside the bank-1 text is dropped, following the CleanIdText rule. A revision of 9600
// is above 9572, which clears write protection.
TEST_F(Identify, ExtendedSerialFromBankOne) {
  Classic("QD080-X", "S2", {2, 9, 8, 9600});
  enc.Put(enc.banks[1], 0, "EXT-0001 22");
  const DirectReadResult r = ReadDirectRegisters(layer);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.pnlNorvaExtSerial, "EXT-000122");
  EXPECT_EQ(r.EncDolzinaKode, 8);
  EXPECT_FLOAT_EQ(*r.AirGapN, 748.0f);  // code length 8, Kyrin-2, minor 9
  EXPECT_TRUE(r.kyrin->extendedSerial);
  EXPECT_TRUE(r.kyrin->persistentStatus);
  EXPECT_FALSE(r.kyrin->writeProtect);  // revision above 9572
}

// The same text reaches BissErrorText, the message box and the log. registersRead stays true
// because the direct registers were read before the part number was rejected.
TEST_F(Identify, UnknownPartNumberFailsWithItsText) {
  Classic("XY123", "S3", {2, 3, 8, 1});
  const DirectReadResult r = ReadDirectRegisters(layer);
  EXPECT_FALSE(r.ok);
  const std::string text = "Unknown BiSS encoder type! Part number: \"XY123\", Firmware ver.: 0";
  EXPECT_EQ(layer.BissErrorText, text);
  EXPECT_EQ(r.messages, std::vector<std::string>{"Error: " + text});
  EXPECT_EQ(r.logLines, std::vector<std::string>{"Error (" + text + ")"});
  EXPECT_FALSE(r.searchInterfaceAgain);
  EXPECT_TRUE(r.registersRead);
}

// The denominator is periods times interpolation: 250 * 4096 = 1024000. The FW4 firmware text adds
// the hash in hex as a fifth part.
TEST_F(Identify, SorelLinearOnFw4) {
  Fw4("GNT0500-1", "SN0000000000001", {4, 1, 2, 70000}, 0xDEADBEEF);
  DataSheet(0, 20, 0, 250, 4096);
  const DirectReadResult r = ReadDirectRegisters(layer);
  ASSERT_TRUE(r.ok) << layer.BissErrorText;
  EXPECT_EQ(layer.EncoderType, kTypeSorelLinear);
  EXPECT_EQ(r.pnlEncoderType, "Sorel Linear");
  EXPECT_EQ(r.pnlEncoderFWrev, "4.1.2.70000.DEADBEEF");
  EXPECT_EQ(layer.Settings.Unit, "mm");
  EXPECT_EQ(layer.Settings.Nominator, 1);
  EXPECT_EQ(layer.Settings.Denominator, 250 * 4096);
  EXPECT_EQ(Tabs(r).back(), "TabCalibration-");
  EXPECT_EQ(layer.Signature.SerialDecoded, "");  // serial text longer than 8
  EXPECT_FALSE(r.kyrin.has_value());
}

// checksumError = 1 makes byte 63 one above the sealed value, and that is enough to fail.
TEST_F(Identify, Fw4ChecksumOffByOneFails) {
  Fw4("QH115-A", "SN1", {4, 0, 1, 5}, 1, 1);
  const DirectReadResult r = ReadDirectRegisters(layer);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(layer.BissErrorText, "FW 4: Encoder signature Checksum failed");
}

// The second Fw4 call replaces bank 2, and identification runs again on the same layer. Only
// character 12 of the part number differs, and it changes both air-gap coefficients.
TEST_F(Identify, KyrinFourAirGapByRingAndTrackLetter) {
  Fw4("QH150-AAAAAT", "SN1", {4, 0, 1, 5}, 1);  // character 12 is T
  const DirectReadResult r = ReadDirectRegisters(layer);
  EXPECT_EQ(layer.EncoderType, kTypeKyrin4);
  EXPECT_FLOAT_EQ(*r.AirGapK, -352.3f);
  EXPECT_FLOAT_EQ(*r.AirGapN, 2848.5f);
  Fw4("QH150-AAAAAA", "SN1", {4, 0, 1, 5}, 1);
  const DirectReadResult r2 = ReadDirectRegisters(layer);
  EXPECT_FLOAT_EQ(*r2.AirGapK, -71.6197f);
  EXPECT_FLOAT_EQ(*r2.AirGapN, 750.0f);
  EXPECT_TRUE(r2.kyrin->writeProtect && r2.kyrin->mtArc && r2.kyrin->persistentStatus);
  EXPECT_TRUE(r2.messages.empty());
}

// A part number code that is not recognised under FW4 gives the generic type and only the three
// generic tabs.
TEST_F(Identify, GenericFw4WithoutKnownCode) {
  Fw4("ZZ100", "SN9", {4, 2, 0, 1}, 0xAB);
  const DirectReadResult r = ReadDirectRegisters(layer);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.pnlEncoderType, "Generic Norva FW4");
  EXPECT_EQ(Tabs(r).size(), 3u);  // only the generic pages
}

// The ring magnet size 22 taken from the part number gives 6.5 for kTypeHalgo, the same pairing as
// the distance table test.
TEST_F(Identify, HalgoRingSizeAndBbmGroup) {
  Classic("VT022-ABCY22", "S5", {2, 3, 8, 1});
  const DirectReadResult r = ReadDirectRegisters(layer);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(layer.EncoderType, kTypeHalgo);
  EXPECT_EQ(layer.Signature.RingMagnetSize, 22);
  EXPECT_DOUBLE_EQ(layer.Signature.NominalInstallationDistance, 6.5);
  ASSERT_TRUE(r.halgo.has_value());
  EXPECT_TRUE(r.halgo->grpHalgo1BBM);
  EXPECT_FALSE(r.halgo->grpHalgo4BBM);
  EXPECT_FALSE(r.halgo->bbm4Controls);
  EXPECT_EQ(r.debugRecording, false);
}

// The denominator of 10000 is paired with a nominator taken from the part number, giving
// millimetre scaling.
TEST_F(Identify, TavoScalesInMillimetres) {
  Classic("QF5-10025-X", "S6", {2, 3, 8, 1});
  const DirectReadResult r = ReadDirectRegisters(layer);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.pnlEncoderType, "Tavo");
  EXPECT_EQ(r.EncDolzinaKode, 5);
  EXPECT_EQ(layer.Settings.Nominator, 25);  // characters 7 to 9: "025"
  EXPECT_EQ(layer.Settings.Denominator, 10000);
  EXPECT_EQ(layer.Settings.Unit, "mm");
  EXPECT_EQ(Tabs(r).back(), "TabKyrinStatus+*");
}

// Zero periods and zero interpolation each add their own message, and identification still
// succeeds.
TEST_F(Identify, ClockAndMissingPeriodsMessages) {
  Classic("QD115Y06", "S7", {2, 3, 8, 9000});
  DataSheet(16, 2, 17, 0, 0);
  const DirectReadResult r = ReadDirectRegisters(layer);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.EncClockMhz, 64);
  EXPECT_FLOAT_EQ(*r.AirGapN, 695.0f);  // QD115 before revision 9860
  EXPECT_EQ(r.messages, (std::vector<std::string>{"BiSS EDS -> SIP_CNT (Number of periods) has invalid value!",
                                                  "BiSS EDS -> SIP_RES (Interpolation) has invalid value!"}));
}

// The profile byte 0x10 read now replaces the 0x62 left by an earlier encoder, so the later
// data-sheet display reports a non-BP3 profile.
TEST_F(Identify, ForeignEncoderGetsTheGenericPagesAndKeepsItsProfile) {
  enc.SetDirect(0x7E, 0x12);
  enc.SetDirect(0x7F, 0x34);
  enc.SetDirect(0x42, 0x10);
  layer.DirectRegisterSummary.ProfileId = 0x62;  // left from an earlier encoder
  const DirectReadResult r = ReadDirectRegisters(layer);
  ASSERT_TRUE(r.ok);
  EXPECT_FALSE(r.maker);
  EXPECT_EQ(r.panels.lblManufIDTxt, "unknown");
  EXPECT_EQ(r.panels.pnl0x7E, "0x3412 = \"?4\"");
  EXPECT_EQ(layer.EncoderType, kTypeNone);
  EXPECT_EQ(r.pnlEncoderType, "");
  EXPECT_EQ(Tabs(r), (std::vector<std::string>{"TabBissRegisters+", "TabPosition+*", "TabEncoderIdentification+*"}));
  EXPECT_EQ(layer.DirectRegisterSummary.ProfileId, 0x10);
  const EdsDisplay eds = ReadEdsDisplay(layer);
  EXPECT_EQ(eds.lblEDS2, "BiSS Profile is not in PB3 format");
  EXPECT_EQ(r.panels.lbl0x42, "Unknown Profile");
}

// ST 11 gives STmaxCount 2^11 = 2048, and ScdLength 23 is 12 + 11. EdsBank 3 still comes from the
// direct registers, though neither bank 3 nor bank 9 is selected.
TEST_F(Identify, BrennaKeepsTheLengthsOfItsChip) {
  const uint8_t id[6] = {0x58, 0x4B, 0x32, 0x37, 0xC0, 0xC3};
  for (int i = 0; i < 6; ++i) enc.SetDirect(0x78 + i, id[i]);
  enc.banks[0][0] = (2 << 5) | 5;  // 12 multiturn bits, resolution code 5: 11 bits
  enc.banks[0][1] = 9;             // chip bytes, not a data-sheet bank number
  const DirectReadResult r = ReadDirectRegisters(layer);
  ASSERT_TRUE(r.ok) << layer.BissErrorText;
  EXPECT_EQ(layer.EncoderType, kTypeBrenna);
  EXPECT_EQ(r.pnlEncoderType, "Brenna");
  EXPECT_EQ(layer.MtLength, 12);
  EXPECT_EQ(layer.StLength, 11);
  EXPECT_EQ(layer.Settings.MtBits, 12);
  EXPECT_EQ(layer.Settings.StBits, 11);
  EXPECT_EQ(layer.Position.STmaxCount, 2048u);
  EXPECT_EQ(layer.DirectRegisterSummary.ScdLength, 23);
  EXPECT_EQ(layer.DirectRegisterSummary.EdsBank, 3);  // from the direct registers
  EXPECT_FALSE(Sent("Ws003:064"));  // no data sheet read
  EXPECT_FALSE(Sent("Ws009:064"));
  EXPECT_TRUE(r.messages.empty());
}

// A resolution code of 14 is not known to the chip decoding. The device ID read before it is kept,
// with the six ID bytes joined in order.
TEST_F(Identify, BrennaWithUnknownResolution) {
  const uint8_t id[6] = {0x58, 0x4B, 0x32, 0x37, 0xC0, 0xC3};
  for (int i = 0; i < 6; ++i) enc.SetDirect(0x78 + i, id[i]);
  enc.banks[0][0] = 14;
  const DirectReadResult r = ReadDirectRegisters(layer);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(layer.BissErrorText, "icnq: Unknown resolution.");
  // The failed chip read ends identification before the direct registers'
  // data-sheet bank, profile and serial are taken: the page's data-sheet
  // read then has no bank to read.
  EXPECT_EQ(layer.DirectRegisterSummary.EdsBank, kUnknownBank);
  EXPECT_EQ(layer.DirectRegisterSummary.ProfileId, 0);
  EXPECT_EQ(layer.DirectRegisterSummary.BissSerial, 0u);
  EXPECT_EQ(layer.Signature.SerialDecoded, "");
  EXPECT_EQ(layer.DirectRegisterSummary.DeviceId, 0x584B3237C0C3u);
  const EdsDisplay eds = ReadEdsDisplay(layer);
  EXPECT_FALSE(eds.lblEDS1.has_value());
  EXPECT_TRUE(eds.logLines.empty());
}

// With no reply at all, registersRead is false and the message quotes the first command, R64:064.
TEST_F(Identify, SilentEncoderTakesTheErrorExit) {
  enc.answers = false;
  const DirectReadResult r = ReadDirectRegisters(layer);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.registersRead);
  EXPECT_EQ(r.messages, std::vector<std::string>{"Error: BiSS Timeout\r\nCMD: R64:064 RCV: 3:"});
  EXPECT_FALSE(r.searchInterfaceAgain);
}

// A failed port write, unlike a time-out, asks for a new interface search and logs the returned
// code.
TEST_F(Identify, LostBoxAsksForTheInterfaceSearch) {
  port->failNextWrite(-1005);
  const DirectReadResult r = ReadDirectRegisters(layer);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.searchInterfaceAgain);
  EXPECT_EQ(r.logLines, std::vector<std::string>{"Error (USB Comm Err -1005)"});
}

// IdentifyEncoder reports its own text, naming the start register and count, and leaves the
// data-sheet bank unknown.
TEST_F(Identify, IdentifyEncoderFailureTexts) {
  Classic("QD049", "S", {2, 3, 8, 1});
  enc.answers = false;
  EXPECT_FALSE(layer.IdentifyEncoder());
  EXPECT_EQ(layer.BissErrorText, "Reading direct access registers failed. (0x40, x64)");
  EXPECT_EQ(layer.DirectRegisterSummary.EdsBank, kUnknownBank);
}

// 34 shows as 0x22. The serial shows as 8 hex digits and the device ID as 12. pnl0x7E puts the
// byte at 0x7F high and 0x7E low, so 0x56 and 0x4B show as 0x4B56.
TEST(DirectRegisterPanels, HexadecimalPanelsAndTheirLabels) {
  TBiSS_bank d{};
  d[0x00] = 0x02;
  d[0x01] = 0x20;
  d[0x02] = 0x62;
  d[0x03] = 34;
  const uint8_t serial[4] = {0x00, 0x04, 0x71, 0x1F};
  const uint8_t device[6] = {0x00, 0x4B, 0x32, 0x00, 0x02, 0x0A};
  std::copy(std::begin(serial), std::end(serial), d.begin() + 0x04);
  std::copy(std::begin(device), std::end(device), d.begin() + 0x38);
  d[0x3E] = 0x56;
  d[0x3F] = 0x4B;
  const DirectRegisterPanels p = MakeDirectRegisterPanels(d);
  EXPECT_EQ(p.pnl0x40, "0x02");
  EXPECT_EQ(p.pnl0x41, "0x20");
  EXPECT_EQ(p.pnl0x42, "0x62");
  EXPECT_EQ(p.lbl0x42, "Profile BP3");
  EXPECT_EQ(p.pnl0x43, "0x22");
  EXPECT_EQ(p.lbl0x43, "SCD Length = 34");
  EXPECT_EQ(p.pnl0x44, "0x0004711F");
  EXPECT_EQ(p.pnl0x78, "0x004B3200020A");
  EXPECT_EQ(p.pnl0x7E, "0x4B56 = \"VK\"");
  EXPECT_EQ(p.lblManufIDTxt, "Norva");
}

TEST_F(Identify, NominalInstallationDistanceByTypeAndMagnet) {
  struct Case {
    uint8_t type;
    int32_t size;
    double distance;
  };
  // A size with no entry for its type gives 0.0.
  const Case cases[] = {{kTypeHalgoBbm4, 12, 3.5}, {kTypeHalgoBbm4, 30, 3.5}, {kTypeHalgoBbm4, 22, 5.5},
                        {kTypeHalgoBbm4, 16, 0.0}, {kTypeHalgo, 12, 4.0},     {kTypeHalgo, 30, 4.0},
                        {kTypeHalgo, 16, 5.5},     {kTypeHalgo, 22, 6.5},     {kTypeHalgo, 40, 0.0}};
  for (const Case& c : cases) {
    layer.EncoderType = c.type;
    layer.Signature.RingMagnetSize = c.size;
    layer.SetNominalInstallationDistance();
    EXPECT_DOUBLE_EQ(layer.Signature.NominalInstallationDistance, c.distance) << int(c.type) << " " << c.size;
  }
}

// Spaces, NULs, underscores, slashes and bytes above 0x7F are removed. The explicit length of 10
// keeps the embedded NULs in the input string.
TEST(CleanIdText, KeepsLettersDigitsAndDashes) {
  const std::pair<std::string, const char*> cases[] = {
      {"  QD049-AB ", "QD049-AB"}, {std::string("K2\0\0A 1_/", 10), "K2A1"}, {"\xB5x\xFFy", "xy"}, {"", ""}};
  for (const auto& [raw, clean] : cases) EXPECT_EQ(CleanIdText(raw), clean);
}

TEST(EncoderTypeText, NamesAndUnknown) {
  const std::pair<uint8_t, const char*> cases[] = {
      {1, "Kyrin-2 OLD"}, {2, "Kyrin-2"},           {3, "Halgo"},   {4, "Tavo"},
      {5, "Brenna"},      {6, "Generic Norva FW4"}, {7, "Kyrin-4"}, {8, "Halgo BBM 4"},
      {9, "Sorel Rotary"}, {10, "Sorel Linear"},    {0, "UNKNOWN"}, {11, "UNKNOWN"}};
  for (const auto& [type, text] : cases) EXPECT_EQ(EncoderTypeText(type), text) << int(type);
}

// 36^6 = 2176782336, so 2176782335 is ZZZZZZ. Adding 10 to 36^6 wraps to 00000A because only the
// lowest six digits are kept.
TEST(SerialDecoded, SixBaseThirtySixDigitsKeepingTheLowest) {
  const std::pair<uint32_t, const char*> cases[] = {{10, "00000A"},         {0, "000000"},
                                                    {35, "00000Z"},         {36, "000010"},
                                                    {2176782335u, "ZZZZZZ"}, {2176782336u + 10, "00000A"}};
  for (const auto& [serial, decoded] : cases) EXPECT_EQ(Base36Six(serial), decoded) << serial;
}

}  // namespace
}  // namespace meridot
