// SPDX-License-Identifier: MIT
#pragma once
// The phone's share, browser and rating in a browser tab. Where the browser has the Web Share
// API (phones do) a share hands the text to it and the system's sheet picks the app, so every
// share button is lit; elsewhere each app's web share address opens, as on a desktop. Links open
// in a new tab.
#include <string>

#include "platform/sim/desktop_phone.h"

namespace tk {

class WebPhone : public DesktopPhone {
 public:
  explicit WebPhone(const Settings& settings) : DesktopPhone(settings) {}
  bool canShare(const std::string& package, const std::string& mimeType) override;
  void share(const std::string& package, const std::string& text,
             const std::string& chooserTitle) override;
};

}  // namespace tk
