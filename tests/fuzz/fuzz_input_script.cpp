// SPDX-License-Identifier: MIT
// The headless input script: any text parses or is refused with one line, and what parses is
// in frame order.
#include "platform/headless/script.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<tk::ScriptEvent> events;
  std::string error;
  if (tk::parseScript(tronkel::fuzz::text(data, size), events, error)) {
    for (size_t i = 1; i < events.size(); ++i)
      tronkel::fuzz::require(events[i - 1].frame <= events[i].frame, "events in frame order");
    for (const auto& e : events) tronkel::fuzz::require(e.frame >= 0, "no negative frame");
  } else {
    tronkel::fuzz::require(!error.empty() && error.find('\n') == std::string::npos,
                           "a refusal is one line");
    // The line is quoted and cut to 200 characters, each escaped in at most 16 bytes.
    tronkel::fuzz::require(error.size() < 4000, "a refusal is short");
  }
  return 0;
}
