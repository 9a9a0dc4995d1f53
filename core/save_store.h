// SPDX-License-Identifier: MIT
#pragma once
// The encrypted save store control.ini: a table of numbers and texts under composite keys
// (section, "_", key), written whole on every close as JSON text + its SHA-1, under RC4.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/globals.h"
#include "platform/game.h"
#include "platform/random.h"
#include "platform/storage.h"

namespace tronkel {

inline constexpr const char* kSaveFile = "control.ini";
inline constexpr const char* kSection = "datos";
inline constexpr char _quelm_ini_sep = '_';

// --- the table, one open store at a time ---------------------------------------------------
int quelm_ini_open(tk::Game& g, const std::string& file, const std::string& key);
int quelm_ini_close(tk::Game& g);
double quelm_ini_read_real(tk::Game& g, const std::string& section, const std::string& key,
                           const IniValue& def);
std::string quelm_ini_read_string(tk::Game& g, const std::string& section, const std::string& key,
                                  const IniValue& def);
void quelm_ini_write_real(tk::Game& g, const std::string& section, const std::string& key,
                          const IniValue& value);
void quelm_ini_write_string(tk::Game& g, const std::string& section, const std::string& key,
                            const IniValue& value);
// Plain numbers (an int flag, an int64_t score) as defaults and values: the variant alone would
// refuse them as narrowing.
inline double quelm_ini_read_real(tk::Game& g, const std::string& section, const std::string& key,
                                  double def) {
  return quelm_ini_read_real(g, section, key, IniValue(def));
}
inline std::string quelm_ini_read_string(tk::Game& g, const std::string& section,
                                         const std::string& key, double def) {
  return quelm_ini_read_string(g, section, key, IniValue(def));
}
inline void quelm_ini_write_real(tk::Game& g, const std::string& section, const std::string& key,
                                 double value) {
  quelm_ini_write_real(g, section, key, IniValue(value));
}
inline void quelm_ini_write_string(tk::Game& g, const std::string& section, const std::string& key,
                                   double value) {
  quelm_ini_write_string(g, section, key, IniValue(value));
}
// A saved whole number (a balance, a score): one beyond 10^15, or no number at all, is a damaged
// value, said in the log, and reads as the default; the rest of the table is kept.
int64_t quelm_ini_read_whole(tk::Game& g, const std::string& section, const std::string& key,
                             int64_t def);
int quelm_ini_key_exists(tk::Game& g, const std::string& section, const std::string& key);
int quelm_ini_section_exists(tk::Game& g, const std::string& section);
void quelm_ini_section_delete(tk::Game& g, const std::string& section);
void quelm_ini_key_delete(tk::Game& g, const std::string& section, const std::string& key);

// The game's one pattern: control.ini under the configured cipher key.
int openSaveFile(tk::Game& g);

// --- the layer below ----------------------------------------------------------------------
// A table, or a negative status: -1 unreadable (short, not JSON, not a table), -2 digest wrong.
std::variant<IniTable, int> quelm_load(tk::Game& g, const std::string& file,
                                       const std::string& key);
int quelm_save(tk::Game& g, const std::string& file, const IniTable* table, const std::string& key);
std::string quelm_device_id(const tk::SystemInfo& info);
std::vector<uint32_t> rc4(const std::vector<uint32_t>& values, const std::vector<uint32_t>& key);
std::vector<uint32_t> stringToList(const std::string& utf8);   // character codes
std::string listToString(const std::vector<uint32_t>& codes);  // UTF-8 of those codes
bool list_to_file(tk::Storage& storage, const std::string& file, const std::vector<uint32_t>& v);
std::vector<uint32_t> file_to_list(const tk::Storage& storage, const std::string& file);
std::string random_string(tk::Random& rnd, int length);
std::string strjoin(const std::string& sep, const std::vector<std::string>& parts);
std::vector<std::string> string_split(const std::string& text, char sep = ' ');

}  // namespace tronkel
