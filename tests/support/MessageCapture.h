#pragma once

// The messages a tracer hands to its callback, kept for the test to read. A tracer
// takes a plain function, so the record is one per test program; a test clears it
// before it acts.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "interface/iTracer.h"

namespace testing_support {

struct CapturedMessage {
  std::string text;
  int level;
};

inline std::vector<CapturedMessage>& capturedStore() {
  static std::vector<CapturedMessage> store;
  return store;
}

// The callback to give the tracer (setMessageCallback).
inline void captureMessage(const char* text, int level) {
  capturedStore().push_back({text, level});
}

inline void clearCapturedMessages() {
  capturedStore().clear();
}

inline const std::vector<CapturedMessage>& capturedMessages() {
  return capturedStore();
}

// The texts alone, in order.
inline std::vector<std::string> capturedTexts() {
  std::vector<std::string> texts;
  for (const CapturedMessage& m : capturedStore()) texts.push_back(m.text);
  return texts;
}

// Text and level of each, in order.
inline std::vector<std::pair<std::string, int>> capturedRecords() {
  std::vector<std::pair<std::string, int>> records;
  for (const CapturedMessage& m : capturedStore()) records.emplace_back(m.text, m.level);
  return records;
}

// The texts of one level, without the level's prefix and the line end.
inline std::vector<std::string> capturedTextsAt(int level) {
  std::vector<std::string> texts;
  const std::string prefix = tracePrefix(level);
  for (const CapturedMessage& m : capturedStore()) {
    if (m.level != level) continue;
    const bool prefixed = m.text.compare(0, prefix.size(), prefix) == 0;
    std::string t = m.text.substr(prefixed ? prefix.size() : 0);
    if (!t.empty() && t.back() == '\n') t.pop_back();
    texts.push_back(t);
  }
  return texts;
}

// What the next message throwingCapture receives throws, before it is kept; cleared once
// thrown. A way into an operation's own steps.
inline std::function<void()>& throwOnNextMessage() {
  static std::function<void()> thrower;
  return thrower;
}

// The callback of captureMessage, throwing first when asked to.
inline void throwingCapture(const char* text, int level) {
  if (std::function<void()>& next = throwOnNextMessage()) {
    const std::function<void()> thrower = std::move(next);
    next = nullptr;
    thrower();
  }
  captureMessage(text, level);
}

// Every text, joined as a trace file holds them.
inline std::string capturedTrace() {
  std::string trace;
  for (const CapturedMessage& m : capturedStore()) trace += m.text;
  return trace;
}

}  // namespace testing_support
