// SPDX-License-Identifier: MIT
#include "platform/i18n.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#else
#include <libintl.h>
#include <locale.h>
#include <unistd.h>
#endif

namespace tk {

namespace {

constexpr const char* kDomain = "tronkel";

// Guards everything below and the catalogues of each backend.
std::mutex lock;
std::string current = kSpanish;
std::string systemCode = kSpanish;

// "en_GB.UTF-8", "en-US", "EN" -> "en" when the game has it.
std::optional<std::string> known(const std::string& name) {
  std::string code = name.substr(0, name.find_first_of("_-.@"));
  for (char& c : code)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  if (knownLanguage(code)) return code;
  return std::nullopt;
}

bool set(const char* v) { return v && *v; }

void useCatalogue(const std::string& code);  // the backend's part of setLanguage, under the lock

}  // namespace

const std::vector<std::string>& languages() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> l{kSpanish};
    // The build names its catalogues, comma-separated, from po/*.po.
    std::string built = TRONKEL_LANGUAGES;
    for (size_t at = 0; at < built.size();) {
      size_t comma = std::min(built.find(',', at), built.size());
      if (comma > at && built.compare(at, comma - at, kSpanish) != 0)
        l.push_back(built.substr(at, comma - at));
      at = comma + 1;
    }
    std::sort(l.begin() + 1, l.end());
    return l;
  }();
  return list;
}

bool knownLanguage(const std::string& code) {
  const auto& l = languages();
  return std::find(l.begin(), l.end(), code) != l.end();
}

bool parseLanguage(const std::string& value, std::optional<std::string>& chosen) {
  if (value.empty() || value == "auto") {
    chosen.reset();
    return true;
  }
  if (!knownLanguage(value)) return false;
  chosen = value;
  return true;
}

std::string languageOfList(const std::vector<std::string>& preferred) {
  for (const std::string& p : preferred)
    if (auto l = known(p)) return *l;
  return kSpanish;
}

std::string languageOfLocale(const char* languageList, const char* lcAll, const char* lcMessages,
                             const char* lang) {
  const char* locale = set(lcAll) ? lcAll : set(lcMessages) ? lcMessages : set(lang) ? lang : "";
  if (!*locale || !std::strcmp(locale, "C") || !std::strcmp(locale, "POSIX") ||
      !std::strncmp(locale, "C.", 2))
    return kSpanish;
  std::vector<std::string> list;
  if (set(languageList)) {
    for (const char* p = languageList; *p;) {
      const char* end = std::strchr(p, ':');
      size_t n = end ? size_t(end - p) : std::strlen(p);
      if (n) list.emplace_back(p, n);
      p += n + (end ? 1 : 0);
    }
  }
  list.emplace_back(locale);
  return languageOfList(list);
}

std::string localeLanguage() {
  return languageOfLocale(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                          std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

void setSystemLanguage(const std::string& code) {
  std::lock_guard<std::mutex> hold(lock);
  systemCode = knownLanguage(code) ? code : kSpanish;
}

std::string systemLanguage() {
  std::lock_guard<std::mutex> hold(lock);
  return systemCode;
}

std::string chooseLanguage(const std::vector<std::string>& settings) {
  for (const std::string& s : settings)
    if (std::optional<std::string> l; parseLanguage(s, l) && l) return *l;
  return systemLanguage();
}

void setLanguage(const std::string& code) {
  std::lock_guard<std::mutex> hold(lock);
  current = knownLanguage(code) ? code : kSpanish;
  useCatalogue(current);
}

std::string language() {
  std::lock_guard<std::mutex> hold(lock);
  return current;
}

std::string nextLanguage() {
  const auto& l = languages();
  auto it = std::find(l.begin(), l.end(), language());
  return it == l.end() || it + 1 == l.end() ? l.front() : *(it + 1);
}

std::string fill(const std::string& sentence,
                 const std::vector<std::pair<std::string, std::string>>& values) {
  std::string out;
  for (size_t i = 0; i < sentence.size();) {
    bool put = false;
    if (sentence[i] == '{') {
      for (const auto& [name, value] : values) {
        if (sentence.compare(i + 1, name.size(), name) == 0 &&
            i + 1 + name.size() < sentence.size() && sentence[i + 1 + name.size()] == '}') {
          out += value;
          i += name.size() + 2;
          put = true;
          break;
        }
      }
    }
    if (!put) out += sentence[i++];
  }
  return out;
}

#ifdef __EMSCRIPTEN__

// The browser's C library has gettext's functions, but its catalogue loading fails (it cannot
// map the file), so the page reads the same compiled catalogues here: a .mo file is a table of
// ids and their translations.
namespace {

using Catalogue = std::map<std::string, std::string, std::less<>>;
std::string folder;
std::map<std::string, std::unique_ptr<const Catalogue>> catalogues;
const Catalogue* inUse = nullptr;

std::unique_ptr<const Catalogue> readMo(const std::string& path) {
  auto cat = std::make_unique<Catalogue>();
  std::ifstream in(path, std::ios::binary);
  std::string mo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto word = [&](size_t at, bool swap) -> uint32_t {
    if (at + 4 > mo.size()) return UINT32_MAX;
    uint32_t w;
    std::memcpy(&w, mo.data() + at, 4);
    return swap ? __builtin_bswap32(w) : w;
  };
  const uint32_t magic = word(0, false);
  if (magic != 0x950412de && magic != 0xde120495) return cat;
  const bool swap = magic == 0xde120495;
  const uint32_t n = word(8, swap), ids = word(12, swap), strs = word(16, swap);
  auto text = [&](uint32_t table, uint32_t i, std::string& out) {
    const uint32_t len = word(size_t(table) + 8 * size_t(i), swap);
    const uint32_t at = word(size_t(table) + 8 * size_t(i) + 4, swap);
    if (len == UINT32_MAX || at == UINT32_MAX || size_t(at) + len > mo.size()) return false;
    out.assign(mo, at, len);
    return true;
  };
  for (uint32_t i = 0; i < n && i < mo.size() / 8; ++i) {
    std::string id, str;
    if (!text(ids, i, id) || !text(strs, i, str)) break;
    // The header (the empty id) and plural forms ("\0"-joined ids) are not the game's.
    if (id.empty() || id.find('\0') != std::string::npos) continue;
    cat->emplace(std::move(id), str.substr(0, str.find('\0')));
  }
  return cat;
}

void useCatalogue(const std::string& code) {
  // The page's own texts (loading, full screen, the other tab) follow the game's.
  EM_ASM(
      {
        if (Module.tronkelLanguage) Module.tronkelLanguage(UTF8ToString($0));
      },
      code.c_str());
  if (code == kSpanish) {
    inUse = nullptr;
    return;
  }
  auto& cat = catalogues[code];
  if (!cat) cat = readMo(folder + "/" + code + "/LC_MESSAGES/" + kDomain + ".mo");
  inUse = cat.get();
}

}  // namespace

void startTranslations(const std::string& localeDir) {
  std::lock_guard<std::mutex> hold(lock);
  folder = localeDir;
  catalogues.clear();
  useCatalogue(current);
}

const char* tr(const char* msgid) {
  if (!msgid || !*msgid) return msgid;
  std::lock_guard<std::mutex> hold(lock);
  if (!inUse) return msgid;
  auto it = inUse->find(std::string_view(msgid));
  return it == inUse->end() || it->second.empty() ? msgid : it->second.c_str();
}

#else

// gettext picks the catalogue by the LANGUAGE list, which it reads only in a locale other than
// C; the game's lookups run in a C.UTF-8 locale of their own, so the process's locale (and with
// it every diagnostic line of the C library) stays as it was.
extern "C" int _nl_msg_cat_cntr;

namespace {

locale_t messages = nullptr;
bool ownLanguage = false;                  // LANGUAGE is the game's
std::optional<std::string> foundLanguage;  // LANGUAGE as the game found it

void useCatalogue(const std::string& code) {
  if (!ownLanguage) {
    if (const char* v = std::getenv("LANGUAGE")) foundLanguage = v;
    ownLanguage = true;
  }
  // Replacing the value of a variable that is already set only swaps one pointer of the
  // environment: the program sets it once before any thread starts (startLanguage).
  setenv("LANGUAGE", code.c_str(), 1);
  ++_nl_msg_cat_cntr;  // gettext's cache of looked-up texts
}

}  // namespace

std::vector<std::string> childEnvironment() {
  std::lock_guard<std::mutex> hold(lock);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (!ownLanguage || std::strncmp(*e, "LANGUAGE=", 9) != 0) env.emplace_back(*e);
  if (ownLanguage && foundLanguage) env.push_back("LANGUAGE=" + *foundLanguage);
  return env;
}

void startTranslations(const std::string& localeDir) {
  std::lock_guard<std::mutex> hold(lock);
  bindtextdomain(kDomain, localeDir.c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
  if (!messages) messages = newlocale(LC_MESSAGES_MASK, "C.UTF-8", nullptr);
  ++_nl_msg_cat_cntr;
}

const char* tr(const char* msgid) {
  if (!msgid || !*msgid) return msgid;
  std::lock_guard<std::mutex> hold(lock);
  // The texts are Spanish: nothing to look up.
  if (!messages || current == kSpanish) return msgid;
  locale_t before = uselocale(messages);
  const char* out = dgettext(kDomain, msgid);
  uselocale(before);
  return out;
}

#endif

}  // namespace tk
