// SPDX-License-Identifier: MIT
#pragma once
// The one place where a text a player reads is translated. The texts in the code are Spanish and
// are the message ids of the "tronkel" catalogues (po/*.po, compiled to
// LANG/LC_MESSAGES/tronkel.mo). Mark a text with _() where it is used, or with N_() where it is
// only named (a table, a constant) and translated later with tr(); xgettext finds both
// (scripts/update-po).
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tk {

// A language is its two-letter code: "es", the game's own, in which the texts are written, and
// one for each catalogue the build compiled (po/LANG.po), such as "en".
inline constexpr const char* kSpanish = "es";
// Every language of the game, "es" first, then the catalogues' in name order.
const std::vector<std::string>& languages();
bool knownLanguage(const std::string& code);
// A known code; "auto" (or nothing) leaves the choice to the system. False for anything else.
bool parseLanguage(const std::string& value, std::optional<std::string>& chosen);

// The language a desktop's locale variables ask for, as gettext reads them: the first of LC_ALL,
// LC_MESSAGES and LANG that is set names the locale; in a locale other than C or POSIX the
// LANGUAGE list, when set, comes first. The first language of the list that the game has wins;
// Spanish when none does.
std::string languageOfLocale(const char* languageList, const char* lcAll, const char* lcMessages,
                             const char* lang);
std::string localeLanguage();  // languageOfLocale() on this process's environment
// The same for a browser's preferred languages, such as {"fr-FR", "en-US"}.
std::string languageOfList(const std::vector<std::string>& preferred);

// The system's language as the program found it at start (Spanish until it is told).
void setSystemLanguage(const std::string& code);
std::string systemLanguage();
// The language to use: the first of the settings, in order of weight, that is not "auto" (an
// unknown value counts as "auto"), else the system's.
std::string chooseLanguage(const std::vector<std::string>& settings);

// Where the catalogues are (a folder with LANG/LC_MESSAGES/tronkel.mo); may be called again.
void startTranslations(const std::string& localeDir);
// An unknown code takes Spanish.
void setLanguage(const std::string& code);
std::string language();
// The language after the one in use, in the order of languages(), back to the first after the
// last: what the settings panel's switch turns to.
std::string nextLanguage();
#ifndef __EMSCRIPTEN__
// The environment for a program the game starts: the LANGUAGE that the game found, not its own.
std::vector<std::string> childEnvironment();
#endif

// The text in the language in use; the id itself when the catalogue lacks it. The pointer stays
// valid for as long as the program runs.
const char* tr(const char* msgid);
inline std::string tr(const std::string& msgid) { return tr(msgid.c_str()); }

// Puts values into a translated sentence: "{name}" stands for a value, so that a translation
// may put its pieces in any order.
std::string fill(const std::string& sentence,
                 const std::vector<std::pair<std::string, std::string>>& values);

}  // namespace tk

#define _(text) ::tk::tr(text)
#define N_(text) text
