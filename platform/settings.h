// SPDX-License-Identifier: MIT
#pragma once
// Build settings: compiled-in defaults that a JSON settings file may override. None of them is
// ever shown, printed or logged.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace tk {

struct Settings {
  std::string cipher_key;
  std::string server_url;
  std::string server_secret;
  std::string server_ca_file;
  std::string ad_app_id;
  std::string ad_interstitial_id;
  std::string ad_rewarded_id;
  std::string ad_rewarded_run_id;
  std::string store_url;
  std::string instagram_url;
  std::string twitter_url;
  std::string facebook_url;
  std::string youtube_url;
  std::string web_url;
  // "auto" (the system's language), "es" or "en"; the player's choice in the game wins over it.
  std::string language = "auto";
  // Headless and desktop stand-ins: which share apps count as installed (package id -> yes).
  std::map<std::string, bool> installed_apps;
  // Desktop share: package id -> web share address, "{text}" standing for the encoded text. The
  // file's entries replace the built-in ones; an empty address takes an app's away.
  std::map<std::string, std::string> share_urls;

  static Settings defaults();
  // The desktop's settings files, in the order they are read, a later value winning: every
  // *.json in $XDG_CONFIG_DIRS/tronkel/settings.d/ (/etc/xdg by default) in name order (a name in
  // an earlier folder of the list hides the same name in a later one), then
  // $XDG_CONFIG_HOME/tronkel/settings.json (~/.config by default) when it is there.
  static std::vector<std::string> desktopFiles();
  // The defaults, then desktopFiles(), then each of `extra` (the --settings files). Returns
  // false with one line naming the bad file.
  bool loadLayers(const std::vector<std::string>& extra, std::string& error);
  // Reads overrides from a JSON object file. Returns false with a one-line reason in error.
  bool loadFile(const std::string& path, std::string& error);
  bool loadJson(const std::string& text, std::string& error);
  // 28 printable ASCII characters (letters, digits, punctuation), no blanks.
  static bool validCipherKey(const std::string& key);
  // 10 ASCII letters and digits.
  static bool validServerSecret(const std::string& secret);
  // A settings file is a few hundred bytes; anything past this is not one.
  static constexpr size_t kMaxFileBytes = size_t(1) << 20;
};

}  // namespace tk
