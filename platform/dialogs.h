// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

namespace tk {

// Dialogs over the game. Each returns a request id at once; the answer comes back as an
// AsyncEvent of kind Dialog with that id, status 1 (confirmed) or 0 (cancelled) and the text.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual int textInput(const std::string& prompt, const std::string& defaultText) = 0;
  virtual int message(const std::string& text) = 0;
  virtual bool open() const = 0;  // a dialog is showing
  // Every message-dialog text shown so far.
  virtual const std::vector<std::string>& messages() const = 0;
};

}  // namespace tk
