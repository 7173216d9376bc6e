// In-memory keyboard state, clipboard and status line for the tests of the hotkey poll.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "hotkeys/input.h"

namespace nitrokit::testing {

class FakeKeyState : public KeyState {
 public:
  void Press(std::int32_t key) { down_.insert(key); }
  void Release(std::int32_t key) { down_.erase(key); }
  void ReleaseAll() { down_.clear(); }
  std::int16_t GetAsyncKeyState(std::int32_t virtualKey) override {
    queries.push_back(virtualKey);
    // Down keys also carry the "pressed since last query" bit, which the poll must not rely on.
    return down_.count(virtualKey) ? static_cast<std::int16_t>(0x8001) : std::int16_t{0};
  }
  std::vector<std::int32_t> queries;

 private:
  std::set<std::int32_t> down_;
};

class FakeClipboard : public Clipboard {
 public:
  void SetText(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;  // every text put on the clipboard, oldest first
};

class FakeStatusLine : public StatusLine {
 public:
  void SetText(std::string_view text) override { texts.emplace_back(text); }
  std::vector<std::string> texts;  // every text shown, oldest first
};

}  // namespace nitrokit::testing
