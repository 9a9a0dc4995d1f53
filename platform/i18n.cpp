// SPDX-License-Identifier: MIT
#include "platform/i18n.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#ifdef __EMSCRIPTEN__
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

std::atomic<Language> current{Language::Spanish};
std::atomic<unsigned> generation{0};

// "en_GB.UTF-8", "en-US", "en" -> English; only the language part counts.
std::optional<Language> known(const std::string& name) {
  std::string lang = name.substr(0, name.find_first_of("_-.@"));
  for (char& c : lang)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  if (lang == "es") return Language::Spanish;
  if (lang == "en") return Language::English;
  return std::nullopt;
}

bool set(const char* v) { return v && *v; }

}  // namespace

const char* languageCode(Language l) { return l == Language::English ? "en" : "es"; }

bool parseLanguage(const std::string& value, std::optional<Language>& chosen) {
  if (value.empty() || value == "auto") {
    chosen.reset();
  } else if (value == "es") {
    chosen = Language::Spanish;
  } else if (value == "en") {
    chosen = Language::English;
  } else {
    return false;
  }
  return true;
}

Language languageOfList(const std::vector<std::string>& preferred) {
  for (const std::string& p : preferred)
    if (auto l = known(p)) return *l;
  return Language::Spanish;
}

Language languageOfLocale(const char* languageList, const char* lcAll, const char* lcMessages,
                          const char* lang) {
  const char* locale = set(lcAll) ? lcAll : set(lcMessages) ? lcMessages : set(lang) ? lang : "";
  if (!*locale || !std::strcmp(locale, "C") || !std::strcmp(locale, "POSIX") ||
      !std::strncmp(locale, "C.", 2))
    return Language::Spanish;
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

Language localeLanguage() {
  return languageOfLocale(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                          std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

namespace {
std::atomic<Language> system{Language::Spanish};
}

void setSystemLanguage(Language l) { system = l; }
Language systemLanguage() { return system.load(); }

Language chooseLanguage(const std::vector<std::string>& settings) {
  for (const std::string& s : settings)
    if (std::optional<Language> l; parseLanguage(s, l) && l) return *l;
  return systemLanguage();
}

Language language() { return current.load(); }
unsigned languageGeneration() { return generation.load(); }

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

// The browser's C library has no working gettext (its catalogue loading fails), so the page reads
// the same compiled catalogues here: a .mo file is a table of ids and their translations.
namespace {

using Catalogue = std::map<std::string, std::string, std::less<>>;
std::mutex lock;
std::string folder;
std::map<Language, std::unique_ptr<const Catalogue>> catalogues;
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
  uint32_t magic = word(0, false);
  if (magic != 0x950412de && magic != 0xde120495) return cat;
  const bool swap = magic == 0xde120495;
  const uint32_t n = word(8, swap), ids = word(12, swap), strs = word(16, swap);
  auto text = [&](uint32_t table, uint32_t i, std::string& out) {
    uint32_t len = word(size_t(table) + 8 * size_t(i), swap);
    uint32_t at = word(size_t(table) + 8 * size_t(i) + 4, swap);
    if (len == UINT32_MAX || at == UINT32_MAX || size_t(at) + len > mo.size()) return false;
    out.assign(mo, at, len);
    return true;
  };
  for (uint32_t i = 0; i < n && i < mo.size() / 8; ++i) {
    std::string id, str;
    if (!text(ids, i, id) || !text(strs, i, str)) break;
    // The header (empty id) and plural forms (id "\0"-joined) are not used by the game.
    if (id.empty() || id.find('\0') != std::string::npos) continue;
    cat->emplace(std::move(id), str.substr(0, str.find('\0')));
  }
  return cat;
}

}  // namespace

void startTranslations(const std::string& localeDir) {
  std::lock_guard<std::mutex> hold(lock);
  folder = localeDir;
  catalogues.clear();
  inUse = nullptr;
}

void setLanguage(Language l) {
  {
    std::lock_guard<std::mutex> hold(lock);
    if (l == Language::Spanish) {
      inUse = nullptr;
    } else {
      auto& cat = catalogues[l];
      if (!cat) cat = readMo(folder + "/" + languageCode(l) + "/LC_MESSAGES/" + kDomain + ".mo");
      inUse = cat.get();
    }
  }
  current = l;
  ++generation;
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

std::mutex lock;
locale_t messages = nullptr;
bool ownLanguage = false;                  // LANGUAGE is the game's
std::optional<std::string> foundLanguage;  // LANGUAGE as the game found it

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
}

void setLanguage(Language l) {
  {
    std::lock_guard<std::mutex> hold(lock);
    // Replacing the value of a variable that is already set only swaps one pointer of the
    // environment; the game sets it once before any thread starts (startTranslations' caller).
    if (!ownLanguage) {
      if (const char* v = std::getenv("LANGUAGE")) foundLanguage = v;
      ownLanguage = true;
    }
    setenv("LANGUAGE", languageCode(l), 1);
    ++_nl_msg_cat_cntr;  // gettext's cache of looked-up texts
  }
  current = l;
  ++generation;
}

const char* tr(const char* msgid) {
  if (!msgid || !*msgid || current.load() == Language::Spanish) return msgid;
  std::lock_guard<std::mutex> hold(lock);
  if (!messages) return msgid;
  locale_t before = uselocale(messages);
  const char* out = dgettext(kDomain, msgid);
  uselocale(before);
  return out;
}

#endif

}  // namespace tk
