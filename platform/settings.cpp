// SPDX-License-Identifier: MIT
#include "platform/settings.h"

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/i18n.h"
#include "platform/quote.h"

namespace tk {

namespace {
// Builds a Settings value out of the compiled-in defaults and the JSON files laid over them.
// defaults() fills the starting values, then loadLayers() sends the files found by desktopFiles(),
// and after them the caller's own, through loadFile() and loadJson(). Each file writes straight
// into the same object, so a later file wins key by key and what it leaves out stays as it was.
// The checks at the end of loadJson() look at the merged object, not at the file alone. The first
// failure stops the chain, with its reason passed up in error.
std::string languageList() {
  std::string out;
  for (const std::string& l : languages()) out += (out.empty() ? "" : ", ") + l;
  return out;
}
}  // namespace

// Fields not set here keep the initial values from the struct: no CA file, language "auto" and two
// empty maps. A new text field needs its line here for a built-in value and an entry in the table
// of loadJson() to be accepted from a file.
Settings Settings::defaults() {
  Settings s;
  s.cipher_key = TRONKEL_DEFAULT_CIPHER_KEY;
  s.server_url = TRONKEL_DEFAULT_SERVER_URL;
  s.server_secret = TRONKEL_DEFAULT_SERVER_SECRET;
  s.ad_app_id = TRONKEL_DEFAULT_AD_APP_ID;
  s.ad_interstitial_id = TRONKEL_DEFAULT_AD_INTERSTITIAL_ID;
  s.ad_rewarded_id = TRONKEL_DEFAULT_AD_REWARDED_ID;
  s.ad_rewarded_run_id = TRONKEL_DEFAULT_AD_REWARDED_RUN_ID;
  s.store_url = TRONKEL_DEFAULT_STORE_URL;
  s.instagram_url = TRONKEL_DEFAULT_INSTAGRAM_URL;
  s.twitter_url = TRONKEL_DEFAULT_TWITTER_URL;
  s.facebook_url = TRONKEL_DEFAULT_FACEBOOK_URL;
  s.youtube_url = TRONKEL_DEFAULT_YOUTUBE_URL;
  s.web_url = TRONKEL_DEFAULT_WEB_URL;
  return s;
}

namespace {

// An XDG variable's value, or the fallback when it is unset or empty; the standard counts only
// absolute folders.
std::vector<std::string> xdgFolders(const char* var, const std::string& fallback) {
  // Splits the list at its colons and drops empty and relative entries: "/a:b::/c" gives "/a" and
  // "/c". The fallback goes through the same split, so an empty one gives an empty result.
  std::vector<std::string> out;
  const char* v = std::getenv(var);
  std::string list = v && *v ? v : fallback;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string dir = list.substr(start, end - start);
    if (!dir.empty() && dir[0] == '/') out.push_back(dir);
    start = end + 1;
  }
  return out;
}

// Checks the pattern of lead and continuation bytes, to word the error after a failed parse. The
// top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, so
// three. A continuation byte in the lead position gives 0 and fails, as does a sequence cut off by
// the end of the text.
bool isUtf8(const std::string& t) {
  for (size_t i = 0; i < t.size();) {
    const unsigned char b = static_cast<unsigned char>(t[i]);
    const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > t.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// NaN or Infinity outside a text: what other JSON writers put where a number fails.
bool holdsNonNumber(const std::string& t) {
  bool inText = false;
  for (size_t i = 0; i < t.size(); ++i) {
    if (inText) {
      // A backslash skips the character after it, so an escaped quote does not end the text and a
      // NaN behind it still counts as text.
      if (t[i] == '\\')
        ++i;
      else if (t[i] == '"')
        inText = false;
    } else if (t[i] == '"') {
      inText = true;
    } else if (t.compare(i, 3, "NaN") == 0 || t.compare(i, 8, "Infinity") == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<std::string> Settings::desktopFiles() {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  std::map<std::string, std::string> dropIns;  // file name -> path, sorted by name
  for (const std::string& dir : xdgFolders("XDG_CONFIG_DIRS", "/etc/xdg")) {
    // A folder that is missing or cannot be read sets ec instead of throwing, and the loop passes
    // over it.
    std::error_code ec;
    fs::directory_iterator it(fs::path(dir) / "tronkel" / "settings.d", ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      const fs::path& p = it->path();
      if (p.extension() != ".json" || p.filename().string()[0] == '.') continue;
      // emplace leaves an existing entry alone, which is what lets the earlier folder win.
      dropIns.emplace(p.filename().string(), p.string());  // the earlier folder keeps its name
    }
  }
  for (auto& [name, path] : dropIns) out.push_back(path);
  // Without HOME and XDG_CONFIG_HOME the fallback is empty, the list comes back empty and there is
  // no user file.
  const char* home = std::getenv("HOME");
  std::vector<std::string> user =
      xdgFolders("XDG_CONFIG_HOME", home && *home ? std::string(home) + "/.config" : "");
  if (!user.empty()) {
    std::error_code ec;
    fs::path p = fs::path(user.front()) / "tronkel" / "settings.json";
    // The user's file goes in last, so its values win over those of the drop-ins.
    if (fs::exists(p, ec)) out.push_back(p.string());
  }
  return out;
}

// Starts from what the object already holds and does not call defaults() itself. Call it on the
// result of defaults(): the checks after each file also cover the cipher key and the secret that
// the file does not mention.
bool Settings::loadLayers(const std::vector<std::string>& extra, std::string& error) {
  for (const std::string& f : desktopFiles())
    if (!loadFile(f, error)) return false;
  for (const std::string& f : extra)
    if (!loadFile(f, error)) return false;
  return true;
}

bool Settings::loadFile(const std::string& path, std::string& error) {
  std::string text;
  if (!readTextFile(path, kMaxFileBytes, "settings file", text, error)) return false;
  // loadJson() knows no path, so its reason gets the file's name in front here.
  if (!loadJson(text, error)) {
    error = "settings file " + printable(path) + ": " + error;
    return false;
  }
  return true;
}

bool Settings::loadJson(const std::string& text, std::string& error) {
  // With exceptions turned off, a parse error comes back as a discarded value. The text is
  // searched for a more exact reason only after that.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = !isUtf8(text)          ? "not UTF-8 text"
            : holdsNonNumber(text) ? "NaN and Infinity are no JSON numbers"
                                   : "not a JSON object";
    return false;
  }
  // Maps each accepted text key to the member it fills. The two keys that hold objects are handled
  // before the lookup, and a key found in neither place is an error, so a misspelt one is reported
  // rather than ignored. Messages name the key but not its value, since these settings must not be
  // printed.
  std::map<std::string, std::string*> fields = {
      {"cipher_key", &cipher_key},
      {"server_url", &server_url},
      {"server_secret", &server_secret},
      {"server_ca_file", &server_ca_file},
      {"ad_app_id", &ad_app_id},
      {"ad_interstitial_id", &ad_interstitial_id},
      {"ad_rewarded_id", &ad_rewarded_id},
      {"ad_rewarded_run_id", &ad_rewarded_run_id},
      {"store_url", &store_url},
      {"instagram_url", &instagram_url},
      {"twitter_url", &twitter_url},
      {"facebook_url", &facebook_url},
      {"youtube_url", &youtube_url},
      {"web_url", &web_url},
      {"language", &language},
  };
  // Values are stored as they are read, so after a false return the object may already hold part
  // of the file.
  for (auto& [key, value] : j.items()) {
    if (key == "installed_apps") {
      if (!value.is_object()) {
        error = "installed_apps must be an object of package ids to true or false";
        return false;
      }
      for (auto& [pkg, yes] : value.items()) {
        if (!yes.is_boolean()) {
          error = "installed_apps." + printable(pkg) + " must be true or false";
          return false;
        }
        // Entries are merged per package: a later file changes the packages it names and keeps the
        // others.
        installed_apps[pkg] = yes.get<bool>();
      }
      continue;
    }
    if (key == "share_urls") {
      if (!value.is_object()) {
        error = "share_urls must be an object of package ids to addresses";
        return false;
      }
      for (auto& [pkg, url] : value.items()) {
        if (!url.is_string()) {
          error = "share_urls." + printable(pkg) + " must be a text";
          return false;
        }
        // An empty address is stored as it is, because it has a meaning of its own: it takes the
        // app's built-in address away.
        share_urls[pkg] = url.get<std::string>();
      }
      continue;
    }
    auto it = fields.find(key);
    if (it == fields.end()) {
      error = "unknown key " + printable(key);
      return false;
    }
    if (!value.is_string()) {
      error = key + " must be a text";  // one of the known keys
      return false;
    }
    *it->second = value.get<std::string>();
  }
  // Runs after all keys are in, so a file that sets only the language is still checked together
  // with the key and secret from the layers below.
  if (!validCipherKey(cipher_key)) {
    error = "cipher_key must be 28 printable ASCII characters without blanks";
    return false;
  }
  if (!validServerSecret(server_secret)) {
    error = "server_secret must be 10 letters and digits";
    return false;
  }
  // The parsed language in l is thrown away; only whether the name is accepted matters here. An
  // empty name is refused before parseLanguage() is asked.
  if (std::optional<std::string> l; language.empty() || !parseLanguage(language, l)) {
    error = "language must be auto or one of the game's languages (" + languageList() + ")";
    return false;
  }
  return true;
}

bool Settings::validServerSecret(const std::string& secret) {
  if (secret.size() != 10) return false;
  for (unsigned char c : secret)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

bool Settings::validCipherKey(const std::string& key) {
  if (key.size() != 28) return false;
  // The bounds run from '!' to '~', which leaves out the space (0x20) and the delete character
  // (0x7F).
  for (unsigned char c : key)
    if (c < 0x21 || c > 0x7E) return false;  // one byte per character, nothing blank
  return true;
}

}  // namespace tk
