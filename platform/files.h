// SPDX-License-Identifier: MIT
#pragma once
// Reading a whole file with a cap on its size: nothing the game reads may be a device that never
// ends or a file too large to hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tk {

inline constexpr size_t kMiB = size_t(1) << 20;

struct ReadResult {
  enum Status { Ok, Missing, Failed, TooBig } status = Missing;
  std::vector<uint8_t> bytes;  // the whole file when Ok
  std::string error;           // Failed and TooBig: what went wrong, without the path
};

// Reads at most maxBytes; a longer file (or a device) is TooBig and is not read further. A
// folder, a refused permission or an I/O error is Failed.
// With followLinks false, a symbolic link is Failed and never opened; with regularOnly, so is
// anything but a plain file (a pipe, a device).
ReadResult readFileUpTo(const std::string& path, size_t maxBytes, bool followLinks = true,
                        bool regularOnly = false);

// The same as a text; false with the one-line reason "cannot read WHAT PATH: why".
bool readTextFile(const std::string& path, size_t maxBytes, const std::string& what,
                  std::string& out, std::string& error);

}  // namespace tk
