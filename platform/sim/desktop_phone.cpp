// SPDX-License-Identifier: MIT
#include "platform/sim/desktop_phone.h"

#include "platform/sim/browser.h"

namespace tk {

// Shares a text by putting it, percent-encoded, into an app's web address and opening that in the
// browser. The constructor lays the settings' addresses over the built-in ones; canShare() and
// shareAddress() both read that merged table, so an app without an entry is refused by one and
// gets an empty address from the other. Sharing and rating both end in openUrl(), which ignores an
// empty address.
std::map<std::string, std::string> DesktopPhone::builtInShareUrls() {
  return {
      {"com.whatsapp", "https://wa.me/?text={text}"},
      {"org.telegram.messenger", "https://t.me/share/url?url={text}"},
      {"com.facebook.katana", "https://www.facebook.com/sharer/sharer.php?u={text}"},
      {"com.twitter.android", "https://twitter.com/intent/tweet?text={text}"},
  };
}

DesktopPhone::DesktopPhone(const Settings& settings)
    : shareUrls_(builtInShareUrls()),
      installed_(settings.installed_apps),
      storeUrl_(settings.store_url) {
  for (const auto& [package, url] : settings.share_urls) {
    if (url.empty())
      shareUrls_.erase(package);
    else
      shareUrls_[package] = url;
  }
}

// Works byte by byte, so "é", two bytes in UTF-8, becomes "%C3%A9" and a space "%20". The unsigned
// char keeps c >> 4 within the 16 digits for bytes from 0x80 up.
std::string percentEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string DesktopPhone::shareAddress(const std::string& package, const std::string& text) const {
  auto it = shareUrls_.find(package);
  if (it == shareUrls_.end()) return "";
  std::string url = it->second;
  const std::string mark = "{text}";
  std::string encoded = percentEncode(text);
  // Replaces every mark, and goes on searching behind the inserted text so that it is not scanned
  // again.
  for (size_t at = url.find(mark); at != std::string::npos;
       at = url.find(mark, at + encoded.size()))
    url.replace(at, mark.size(), encoded);
  return url;
}

bool DesktopPhone::canShare(const std::string& package, const std::string& mimeType) {
  if (mimeType != "text/plain") return false;
  // The settings may say an app is missing, to try the dimmed buttons on a desktop.
  auto it = installed_.find(package);
  // Only an explicit false hides an app; true, or no entry, still needs an address in the table.
  if (it != installed_.end() && !it->second) return false;
  return shareUrls_.count(package) != 0;
}

void DesktopPhone::share(const std::string& package, const std::string& text,
                         const std::string& /*chooserTitle*/) {
  // A browser has no chooser: the address itself names the app.
  std::string url = shareAddress(package, text);
  if (!url.empty()) openUrl(url);
}

void DesktopPhone::openUrl(const std::string& url) {
  if (!url.empty()) openInBrowser(url);
}

void DesktopPhone::requestRating() { openUrl(storeUrl_); }

}  // namespace tk
