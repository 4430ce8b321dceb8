// meridot-cli's configuration commands against the in-process emulator on a
// virtual clock, with every command to the box recorded.

#include <gtest/gtest.h>

#include <sstream>

#include "RecordingDevice.h"
#include "app/cli/Cli.h"
#include "link/Discovery.h"
#include "sim/Box.h"
#include "sim/Profiles.h"

namespace meridot {
namespace {

using Strings = std::vector<std::string>;

// Opens an InProcessPort over the same recording device and host on every call and counts the
// calls; the port name is ignored.
struct EmulatorOpener : PortOpener {
  CommandDevice& device;
  Host& host;
  int opened = 0;
  EmulatorOpener(CommandDevice& d, Host& h) : device(d), host(h) {}
  std::unique_ptr<SerialPort> Open(const std::string&) override {
    ++opened;
    return std::make_unique<InProcessPort>(device, host);
  }
};

struct CliConfig : ::testing::Test {
  testing::FakeHost host;
  std::unique_ptr<sim::Box> box;
  testing::RecordingDevice device;
  EmulatorOpener opener{device, host};
  std::ostringstream out, err;

  void Use(const char* profile) {
    box = sim::MakeBox(profile, host, 5);
    box->SetNoise(0);
    // The recording device forwards to the box and keeps every command in sent.
    device.SetInner(box.get());
  }
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    // Each run starts with empty output and an empty command record.
    device.Clear();
    // Every run names a port, which the opener ignores.
    args.insert(args.begin(), {"--port", "/dev/emulated"});
    // Returns the CLI exit code; below, 0 means done, 1 refused or failed, and 2 a usage error.
    return cli::Run(args, out, err, host, opener);
  }
  bool Sent(const std::string& c) const {
    for (const auto& s : device.sent)
      if (s == c) return true;
    return false;
  }
  // The commands from the first `first` on.
  Strings From(const std::string& first) const {
    // Returns the commands from the first time first was sent to the end, or none if it never was.
    for (std::size_t i = 0; i < device.sent.size(); ++i)
      if (device.sent[i] == first) return {device.sent.begin() + static_cast<long>(i), device.sent.end()};
    return {};
  }
};

TEST_F(CliConfig, PrintsEachFamilysPage) {
  struct Case {
    const char* profile;
    const char* page;  // without the checksum line
  };
  // Each profile prints only the fields its type has, in a fixed order.
  for (const Case& c : {
           Case{"kyrin2",
                "zero-offset: 0\nposition-filter: 8\nposition-filter-speed: 1000\nvelocity-filter: 16\n"
                "velocity-filter-speed: 500\nmt-arc: 64\nwrite-protect: 0xA6\n"},
           Case{"kyrin2-fw2.2",
                "zero-offset: 0\nposition-filter: 8\nposition-filter-speed: 1000\nvelocity-filter: 16\n"
                "velocity-filter-speed: 500\n"},
           Case{"kyrin4",
                "zero-offset: 0\nposition-filter: 8\nposition-filter-speed: 1000\nvelocity-filter: 16\n"
                "mt-arc: 64\nwrite-protect: 0xA6\n"},
           Case{"halgo", "zero-offset: 0\nwrite-protect: 0xA6\n"},
           Case{"halgo-bbm4",
                "zero-offset: 0\nposition-filter: 8\nposition-filter-speed: 1000\nvelocity-filter: 16\n"
                "write-protect: 0xA6\nmax-acceleration: 1\n"},
           Case{"sorel-linear",
                "zero-offset: 0\nvelocity-filter: 16\nwrite-protect: 0xA6\ninvert-direction: 0\n"
                "led-off-temp: 85\nled-on-temp: 75\n"},
       }) {
    Use(c.profile);
    ASSERT_EQ(Run({"config"}), 0) << c.profile << err.str();
    const std::string text = out.str();
    ASSERT_TRUE(text.starts_with(c.page)) << c.profile << "\n" << text;
    const std::string last = text.substr(std::string(c.page).size());
    // "Checksum: S / S" of a consistent bank.
    const auto slash = last.find(" / ");
    ASSERT_TRUE(last.starts_with("Checksum: ") && slash != std::string::npos) << last;
    // The two checksums must agree, e.g. Checksum: 12 / 12 gives 12 plus a newline on both sides.
    EXPECT_EQ(last.substr(10, slash - 10) + "\n", last.substr(slash + 3)) << c.profile;
    // Reading the page never sends the store command.
    EXPECT_FALSE(Sent("Ws099:073")) << c.profile;
  }
}

TEST_F(CliConfig, WriteStoresRestartsAndPrintsTheRereadPage) {
  Use("kyrin2-fw2.5");
  // 4294967295 is the largest 32-bit value.
  ASSERT_EQ(Run({"config", "zero-offset=77", "position-filter-speed=4294967295", "mt-arc=32"}), 0) << err.str();
  EXPECT_EQ(out.str().substr(0, out.str().find("Checksum")),
            "zero-offset: 77\nposition-filter: 8\nposition-filter-speed: 4294967295\nvelocity-filter: 16\n"
            "velocity-filter-speed: 500\nmt-arc: 32\nwrite-protect: 0xA6\n");
  // Bank select, the five 32-bit fields, arc, write protect, store, restart.
  const Strings writes = From("Ws000:000");
  ASSERT_FALSE(writes.empty());
  // Each 32-bit field goes out as four bytes, most significant first: zero-offset 77 at registers
  // 0..3, four 255s at 8..11, and 500 = 1 * 256 + 244 at 16..19. mt-arc 32 goes to 0x18, and 0xA6
  // = 166 goes to 46.
  const Strings expected = {"Ws000:000", "Ws000:001", "Ws000:002", "Ws077:003", "Ws000:004", "Ws000:005",
                            "Ws000:006", "Ws008:007", "Ws255:008", "Ws255:009", "Ws255:010", "Ws255:011",
                            "Ws000:012", "Ws000:013", "Ws000:014", "Ws016:015", "Ws000:016", "Ws000:017",
                            "Ws001:018", "Ws244:019", "Ws032:024", "Ws166:046", "Ws180:072", "Ws099:073",
                            "F",         "N",         "Ws000:064"};
  ASSERT_GE(writes.size(), expected.size());
  EXPECT_EQ(Strings(writes.begin(), writes.begin() + static_cast<long>(expected.size())), expected);
  // The arc reached the stored bank, not only the live registers.
  EXPECT_EQ(box->encoder()->StoredBank(0)[0x18], 32);
}

TEST_F(CliConfig, LockingNeedsBothFlagsAndALockedEncoderRefusesWrites) {
  Use("kyrin2-fw2.5");
  // Changing write-protect without --lock-encoder is refused before the port is opened.
  EXPECT_EQ(Run({"config", "write-protect=0", "--yes"}), 1);
  EXPECT_EQ(opener.opened, 0);
  EXPECT_TRUE(device.sent.empty());
  EXPECT_NE(err.str().find("--lock-encoder"), std::string::npos);

  // With both flags the lock is written, and the CLI then reports the encoder as protected.
  ASSERT_EQ(Run({"config", "write-protect=0", "--yes", "--lock-encoder"}), 0) << err.str();
  EXPECT_NE(out.str().find("write-protect: 0x0\n"), std::string::npos);
  EXPECT_NE(err.str().find("Encoder is write protected."), std::string::npos);

  // The page now shows 0x0: writing asks the lock question again.
  EXPECT_EQ(Run({"config", "zero-offset=5", "--yes"}), 1);
  EXPECT_FALSE(Sent("Ws000:000"));
  EXPECT_NE(err.str().find("Not done"), std::string::npos);

  // The locked encoder refuses the first byte, so the store key never goes out.
  EXPECT_EQ(Run({"config", "zero-offset=5", "--yes", "--lock-encoder"}), 1);
  EXPECT_NE(err.str().find("Error (Non-writable address\nCMD: Ws000:000 RCV: 1:00)"), std::string::npos) << err.str();
  EXPECT_FALSE(Sent("Ws180:072"));
}

TEST_F(CliConfig, UsageErrorsSendNothingToTheConfiguration) {
  Use("kyrin4");
  // Unknown fields, bad values, fields this type lacks, unknown flags and bad arguments to other
  // commands are all caught before any command goes out.
  for (const Strings& args : {Strings{"config", "colour=3"}, Strings{"config", "zero-offset=abc"},
                              Strings{"config", "max-acceleration=3"}, Strings{"config", "--force"},
                              Strings{"multiturn", "x"}, Strings{"multiturn"}, Strings{"zero", "now"}}) {
    EXPECT_EQ(Run(args), 2) << args[1];
    EXPECT_TRUE(device.sent.empty()) << args[1];
  }
  // A field this type lacks is known only after identification; still
  // nothing is written.
  EXPECT_EQ(Run({"config", "velocity-filter-speed=3", "--yes"}), 2);
  EXPECT_NE(err.str().find("has no field \"velocity-filter-speed\""), std::string::npos);
  // Bank selects of the identification only.
  for (const std::string& c : device.sent) EXPECT_TRUE(!c.starts_with("Ws") || c.ends_with(":064")) << c;
}

TEST_F(CliConfig, SorelDirectionAndTemperatures) {
  Use("sorel-rotary");
  // 200 does not fit a signed byte; -10 is sent as 246.
  ASSERT_EQ(Run({"config", "invert-direction=1", "led-off-temp=200", "led-on-temp=-10"}), 0) << err.str();
  // The byte 200 reads back signed: 200 - 256 = -56.
  EXPECT_NE(out.str().find("invert-direction: 1\nled-off-temp: -56\nled-on-temp: -10\n"), std::string::npos)
      << out.str();
  // Register 26 gets 200, register 27 gets 246, and register 25 the direction bit.
  EXPECT_TRUE(Sent("Ws200:026"));
  EXPECT_TRUE(Sent("Ws246:027"));
  EXPECT_TRUE(Sent("Ws001:025"));
}

TEST_F(CliConfig, ZeroPrintsTheStatus) {
  Use("kyrin4");
  ASSERT_EQ(Run({"zero"}), 0) << err.str();
  const std::string text = out.str();
  EXPECT_TRUE(text.starts_with("Current zero pos: 0\nEncoder pos: ")) << text;
  EXPECT_TRUE(text.ends_with("\nMultiturn preset: 0\n")) << text;
  EXPECT_NE(text.find("\nNew zero pos: "), std::string::npos);
}

TEST_F(CliConfig, MultiturnMinusOneIsTheHighestCount) {
  Use("halgo-bbm4");
  ASSERT_EQ(Run({"multiturn", "-1"}), 0) << err.str();
  // -1 goes to bank 3 as 00 00 FF FF at registers 20..23, followed by the store key and 109 to
  // register 73.
  EXPECT_EQ(Strings(device.sent.end() - 7, device.sent.end()),
            (Strings{"Ws003:064", "Ws000:020", "Ws000:021", "Ws255:022", "Ws255:023", "Ws180:072", "Ws109:073"}));
  EXPECT_EQ(out.str(), "");
}

TEST_F(CliConfig, FactoryResetNeedsYes) {
  Use("halgo");
  // Without --yes nothing is sent.
  EXPECT_EQ(Run({"factory-reset"}), 1);
  EXPECT_TRUE(device.sent.empty());
  EXPECT_NE(err.str().find("not reset"), std::string::npos);

  // A changed zero offset shows that the reset restores 0.
  ASSERT_EQ(Run({"config", "zero-offset=4000"}), 0) << err.str();
  ASSERT_EQ(Run({"factory-reset", "--yes"}), 0) << err.str();
  EXPECT_EQ(out.str(), "...\n");
  EXPECT_NE(err.str().find("Reset to factory settings is complete."), std::string::npos);
  // The reset writes 114 to register 73.
  EXPECT_TRUE(Sent("Ws114:073"));
  ASSERT_EQ(Run({"config"}), 0);
  EXPECT_TRUE(out.str().starts_with("zero-offset: 0\n")) << out.str();
}

TEST_F(CliConfig, TypesWithoutConfigurationAreRefused) {
  for (const char* profile : {"kyrin2-old", "tavo"}) {
    Use(profile);
    for (const Strings& args : {Strings{"config"}, Strings{"zero"}, Strings{"multiturn", "3"}}) {
      EXPECT_EQ(Run(args), 1) << profile;
      EXPECT_NE(err.str().find("This encoder type has no configuration registers."), std::string::npos);
      // The store key must never be sent for these types.
      for (const std::string& c : device.sent) EXPECT_NE(c, "Ws180:072");
    }
    // Reset to factory stays open to them, as on the window's Kyrin page.
    EXPECT_EQ(Run({"factory-reset", "--yes"}), 0) << profile << err.str();
    EXPECT_TRUE(Sent("Ws114:073"));
  }
}

}  // namespace
}  // namespace meridot
