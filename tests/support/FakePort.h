#pragma once
// A scripted serial port on a FakeHost's virtual clock. Replies are queued as
// pieces that become readable at a given tick; a responder can answer each
// written command. Written commands are recorded.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "link/SerialPort.h"
#include "FakeHost.h"

namespace meridot::testing {

class FakePort : public SerialPort {
 public:
  explicit FakePort(FakeHost& host, std::string name = "fake") : host_(host), name_(std::move(name)) {}

  // Makes bytes readable afterMs from now.
  void feed(std::string bytes, uint32_t afterMs = 0) { pending_.push_back({host_.tick + afterMs, std::move(bytes)}); }
  // Called for every successful write; may feed replies.
  std::function<void(const std::string&)> responder;
  void failNextWrite(int result) { failNext_ = result; }
  const std::vector<std::string>& written() const { return written_; }

  int Write(std::string_view bytes) override {
    if (failNext_ != 0) {
      int r = failNext_;
      failNext_ = 0;
      return r;
    }
    written_.emplace_back(bytes);
    if (responder) responder(written_.back());
    return 0;
  }
  std::size_t Queued() override {
    Release();
    return queue_.size();
  }
  std::string Read(std::size_t count) override {
    Release();
    std::string out = queue_.substr(0, count);
    queue_.erase(0, out.size());
    ++reads;
    return out;
  }
  bool PurgeInput() override {
    ++purges;
    Release();
    queue_.clear();
    return purgeResult;
  }
  void WaitReadable(uint32_t timeoutMs) override {
    ++waits;
    Release();
    if (!queue_.empty()) return;
    uint32_t step = timeoutMs;
    if (!pending_.empty()) {
      uint32_t until = pending_.front().at - host_.tick;
      if (until < step) step = until;
    }
    host_.Advance(step);
  }
  bool Close() override {
    closed = true;
    if (onClose) onClose(name_);
    return true;
  }
  std::string Name() const override { return name_; }

  int reads = 0, waits = 0, purges = 0;
  bool purgeResult = true;
  bool closed = false;
  std::function<void(const std::string&)> onClose;

 private:
  struct Piece {
    uint32_t at;
    std::string bytes;
  };
  void Release() {
    while (!pending_.empty() && static_cast<int32_t>(host_.tick - pending_.front().at) >= 0) {
      queue_ += pending_.front().bytes;
      pending_.pop_front();
    }
  }
  FakeHost& host_;
  std::string name_;
  std::deque<Piece> pending_;
  std::string queue_;
  std::vector<std::string> written_;
  int failNext_ = 0;
};

}  // namespace meridot::testing
