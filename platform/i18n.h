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

enum class Language { Spanish, English };

// Two letters: "es", "en".
const char* languageCode(Language l);
// "es" or "en"; "auto" (or nothing) leaves the choice to the system. False for anything else.
bool parseLanguage(const std::string& value, std::optional<Language>& chosen);

// The language a desktop's locale variables ask for, as gettext reads them: the first of LC_ALL,
// LC_MESSAGES and LANG that is set names the locale; in a locale other than C or POSIX the
// LANGUAGE list, when set, comes first. The first language of the list that the game has wins;
// Spanish, the game's own, when none does.
Language languageOfLocale(const char* languageList, const char* lcAll, const char* lcMessages,
                          const char* lang);
Language localeLanguage();  // languageOfLocale() on this process's environment
// The same for a browser's preferred languages, such as {"fr-FR", "en-US"}.
Language languageOfList(const std::vector<std::string>& preferred);

// The system's language as the program found it at start (Spanish until it is told).
void setSystemLanguage(Language l);
Language systemLanguage();
// The language to use: the first of the settings, in order of weight, that is not "auto" (an
// unknown value counts as "auto"), else the system's.
Language chooseLanguage(const std::vector<std::string>& settings);

// Where the catalogues are (a folder with en/LC_MESSAGES/tronkel.mo); may be called again.
void startTranslations(const std::string& localeDir);
void setLanguage(Language l);
Language language();
#ifndef __EMSCRIPTEN__
// The environment for a program the game starts: the LANGUAGE that the game found, not its own.
std::vector<std::string> childEnvironment();
#endif
// Counts every change of language, so that a drawer that keeps translated text knows when to
// lay it out again.
unsigned languageGeneration();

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
