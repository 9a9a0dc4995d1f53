// SPDX-License-Identifier: MIT
#pragma once
// The phone's share, browser and rating on a desktop. There are no apps to hand a text to, so
// sharing goes through each app's web share address (from the settings), opened in the browser
// with the text percent-encoded into it; an app without an address cannot take the text.
#include <map>
#include <string>

#include "platform/phone.h"
#include "platform/settings.h"

namespace tk {

class DesktopPhone : public Phone {
 public:
  // The web share addresses the game knows without a settings file; "{text}" stands for the
  // encoded text. The settings' share_urls replace these per app, an empty one removes an app.
  static std::map<std::string, std::string> builtInShareUrls();

  explicit DesktopPhone(const Settings& settings);
  bool canShare(const std::string& package, const std::string& mimeType) override;
  void share(const std::string& package, const std::string& text,
             const std::string& chooserTitle) override;
  // Opens the address in the browser (platform/sim/browser.h).
  void openUrl(const std::string& url) override;
  void requestRating() override;

  // The address a share opens, empty when the app has none.
  std::string shareAddress(const std::string& package, const std::string& text) const;

 private:
  std::map<std::string, std::string> shareUrls_;
  std::map<std::string, bool> installed_;
  std::string storeUrl_;
};

// Percent-encoding of a text for an address: everything but unreserved characters, as UTF-8
// bytes.
std::string percentEncode(const std::string& text);

}  // namespace tk
