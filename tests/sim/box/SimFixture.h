/*
 * Builds a box for a named profile on a FakeHost virtual clock and spells out the register traffic
 * as box commands. Write sends "Ws<value>:<address>" and Read sends "R<count>:<address>". Bank
 * writes the bank number into register 0x40 before reading registers 0..63. Key writes 0xB4 to
 * 0x48 and then the command to 0x49. Each test starts on "kyrin2" with seed 1. Use replaces the
 * box but keeps host and its tick count. The helpers check with EXPECT, so a failed step marks the
 * test but lets it go on.
 */
#pragma once
// A box with one encoder on the fake clock, and the register traffic a
// client would send, written out as plain commands.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FakeHost.h"
#include "sim/Profiles.h"

namespace meridot::sim::testing {

class SimFixture : public ::testing::Test {
 protected:
  void Use(const std::string& profile, uint32_t seed = 1) {
    box = MakeBox(profile, host, seed);
    ASSERT_NE(box, nullptr);
  }
  void SetUp() override { Use("kyrin2"); }

  std::string Cmd(const std::string& c) { return box->Exchange(c); }

  // Zero-pads v to width digits, for example Num(7, 3) gives "007".
  static std::string Num(int v, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, v);
    return buf;
  }
  std::string Write(int address, int value) { return Cmd("Ws" + Num(value, 3) + ":" + Num(address, 3)); }
  // Registers from a successful read ("0:00:" + hex); empty on any other reply.
  std::vector<int> Read(int address, int count) {
    std::string command = "R";
    command += Num(count, 2) + ":" + Num(address, 3);
    const std::string r = Cmd(command);
    std::vector<int> out;
    // Expects "0:00:", two hex digits per register and CR: 134 characters for 64 registers. A
    // partial read such as "1:04:" gives an empty vector.
    if (r.rfind("0:00:", 0) != 0 || r.size() != 5 + 2 * static_cast<size_t>(count) + 1) return out;
    for (int i = 0; i < count; ++i) out.push_back(std::stoi(r.substr(5 + 2 * i, 2), nullptr, 16));
    return out;
  }
  std::vector<int> Bank(int bank) {
    EXPECT_EQ(Write(0x40, bank), "0:00\r");
    return Read(0x00, 64);
  }
  void Key(int command) {
    EXPECT_EQ(Write(0x48, 0xB4), "0:00\r");
    EXPECT_EQ(Write(0x49, command), "0:00\r");
  }
  void PowerCycle() {
    // Switches the supply off with "F", waits 1200 ticks, switches it on with "N" and then waits
    // 200 ticks for the power-up delay.
    EXPECT_EQ(Cmd("F").substr(0, 1), "E");
    host.Advance(1200);
    Cmd("N");
    host.Advance(200);
  }
  static int Sum63(const std::vector<int>& b) {
    int s = 0;
    for (int i = 0; i < 63; ++i) s += b[i];
    // Checksum byte: low eight bits of the sum of bytes 0..62.
    return s & 0xFF;
  }
  static long BE(const std::vector<int>& b, int at, int width) {
    long v = 0;
    // Reads width bytes from at as a big-endian number.
    for (int i = 0; i < width; ++i) v = (v << 8) | b[at + i];
    return v;
  }
  static std::string Text(const std::vector<int>& b, int at, int width) {
    std::string s;
    for (int i = 0; i < width; ++i)
      if (b[at + i] != 0) s += static_cast<char>(b[at + i]);
    return s;
  }

  meridot::testing::FakeHost host;
  std::unique_ptr<Box> box;
};

}  // namespace meridot::sim::testing
