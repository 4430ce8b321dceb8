#pragma once
// A fresh access layer on a scripted port: replies are looked up by command.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "FakeHost.h"
#include "FakePort.h"
#include "biss/AccessLayer.h"

namespace meridot {

struct BissFixture : ::testing::Test {
  testing::FakeHost host;
  Link link{host};
  testing::FakePort* port = nullptr;
  AccessLayer layer{link};
  // Reply per command; a command without an entry gets no reply (time-out).
  std::map<std::string, std::string> replies;

  BissFixture() {
    auto p = std::make_unique<testing::FakePort>(host);
    port = p.get();
    link.port = std::move(p);
    link.transport.ReplyTimeout = 500;
    port->responder = [this](const std::string& command) {
      if (auto it = replies.find(command); it != replies.end()) port->feed(it->second);
    };
  }
};

}  // namespace meridot
