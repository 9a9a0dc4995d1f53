// SPDX-License-Identifier: MIT
#include "core/save_store.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>

#include "core/numbers.h"
#include "platform/crypto.h"
#include "platform/file_storage.h"
#include "platform/quote.h"

namespace tronkel {

namespace {

using nlohmann::json;

constexpr const char* kDevIdMember = "_quelmini_devID";
constexpr const char* kSaltMember = "_quelmini_salt";
constexpr int kSaltLength = 256;
constexpr size_t kDigestLength = 40;
// A save is a few kilobytes; a file past this is no save of the game and is not read whole.
constexpr size_t kMaxSaveBytes = tk::kMiB;
// Damaged files kept beside the save, the newest ones.
constexpr size_t kDamagedCopies = 3;
// Marks a member name that held a lone surrogate escape, so that the member can be dropped.
constexpr const char* kBadNameMark = "\\ufdd0";
constexpr const char* kBadNameMarkUtf8 = "\xef\xb7\x90";

std::string compositeKey(const std::string& section, const std::string& key) {
  return section + _quelm_ini_sep + key;
}

IniRecord* openRecord(tk::Game& g) {
  auto& record = globals(g).quelm_ini;
  if (!record) {
    g.error("Quelm INI file not loaded");
    return nullptr;
  }
  return &*record;
}

void refuseSeparator(tk::Game& g, const std::string& section, const std::string& key) {
  if (section.find(_quelm_ini_sep) != std::string::npos ||
      key.find(_quelm_ini_sep) != std::string::npos)
    g.fatal(std::string("Quelm Save INI: This character is not allowed in Section or Key names: ") +
            _quelm_ini_sep);
}

double textToReal(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  double v = std::strtod(begin, &end);
  // "nan" and "inf" would parse, but JSON cannot hold them; they are not numbers of the game.
  if (end == begin || !std::isfinite(v)) return 0;
  return v;
}

std::string realToText(double v) {
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e18)
    return std::to_string(static_cast<long long>(v));
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, v);  // shortest text that reads back equal
  return std::string(buf, result.ptr);
}

double asReal(const IniValue& v) {
  if (const double* d = std::get_if<double>(&v)) return *d;
  return textToReal(std::get<std::string>(v));
}

std::string asText(const IniValue& v) {
  if (const std::string* s = std::get_if<std::string>(&v)) return *s;
  return realToText(std::get<double>(v));
}

// The JSON reader refuses a whole text for one lone surrogate escape or one number too large for
// a real. Such a value becomes null (and is then dropped like any other odd value); such a name
// gets a mark that drops its member.
std::string tameJson(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  auto hexAt = [&](size_t at, unsigned& v) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return false;
    auto r = std::from_chars(text.data() + at + 2, text.data() + at + 6, v, 16);
    return r.ec == std::errc() && r.ptr == text.data() + at + 6;
  };
  while (i < text.size()) {
    char c = text[i];
    if (c == '"') {
      // A string: copied with its lone surrogates found.
      std::string str = "\"";
      bool lone = false;
      size_t j = i + 1;
      for (; j < text.size() && text[j] != '"'; ++j) {
        unsigned u = 0, low = 0;
        if (text[j] == '\\' && hexAt(j, u) && u >= 0xD800 && u <= 0xDFFF) {
          if (u <= 0xDBFF && hexAt(j + 6, low) && low >= 0xDC00 && low <= 0xDFFF) {
            str.append(text, j, 12);
            j += 11;
          } else {
            lone = true;
            str += kBadNameMark;
            j += 5;
          }
          continue;
        }
        str += text[j];
        if (text[j] == '\\' && j + 1 < text.size()) str += text[++j];
      }
      str += '"';
      i = j + 1;
      size_t next = text.find_first_not_of(" \t\r\n", i);
      bool isName = next != std::string::npos && text[next] == ':';
      out += lone && !isName ? "null" : str;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      size_t j = text.find_first_not_of("0123456789+-.eE", i);
      if (j == std::string::npos) j = text.size();
      std::string number = text.substr(i, j - i);
      out += std::isfinite(std::strtod(number.c_str(), nullptr)) ? number : "null";
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// The table from the text T of a file; -1 for a text that is not a JSON object. A member that is
// neither a number nor a text is dropped alone, with a line in the log.
std::variant<IniTable, int> decodeTable(tk::Game& g, const std::string& text) {
  json doc = json::parse(tameJson(text), nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return -1;
  IniTable table;
  for (const auto& [name, value] : doc.items()) {
    if (name == kDevIdMember || name == kSaltMember) continue;
    bool badName = name.find(kBadNameMarkUtf8) != std::string::npos;
    if (!badName && value.is_number())
      table.emplace(name, value.get<double>());
    else if (!badName && value.is_string())
      table.emplace(name, value.get<std::string>());
    else
      g.log().line("Quelm INI: dropped " + tk::printable(name) + ", neither a number nor a text");
  }
  return table;
}

std::string utcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// Before a damaged file is replaced, its bytes are kept beside it under a name with the time;
// only the newest few are kept. One too large to read whole, or one that cannot be copied (a
// full disk), is moved aside instead. The name of the copy, or empty when none was kept.
std::string keepDamaged(tk::Game& g, const std::string& file, int status) {
  tk::Storage& storage = g.storage();
  tk::ReadResult damaged = storage.readUpTo(file, kMaxSaveBytes);
  if (damaged.status == tk::ReadResult::Missing) return std::string();
  const std::string prefix = file + ".damaged-";
  auto keptCopies = [&] {
    std::vector<std::string> copies;
    for (const std::string& name : storage.list())
      if (name.rfind(prefix, 0) == 0 && !tk::FileStorage::isTemporary(name)) copies.push_back(name);
    std::sort(copies.begin(), copies.end());  // the time in the name sorts them oldest first
    return copies;
  };
  // The new copy's name sorts after every older one, even within the same second.
  const std::string stamp = utcStamp();
  std::vector<std::string> copies = keptCopies();
  std::string copy = prefix + stamp;
  for (int n = 1; !copies.empty() && copy <= copies.back() && n < 100; ++n) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%02d", n);
    copy = prefix + stamp + suffix;
  }
  bool kept = damaged.status == tk::ReadResult::Ok && storage.writeAtomic(copy, damaged.bytes);
  if (!kept) kept = storage.rename(file, copy);
  const std::string what = "Quelm INI: " + file + " is damaged (" + std::to_string(status) + ")";
  if (!kept) {
    g.log().line(what + " and could not be kept aside");
    return std::string();
  }
  g.log().line(what + "; its bytes are kept as " + copy);
  copies = keptCopies();
  for (size_t n = 0; n + kDamagedCopies < copies.size(); ++n) storage.remove(copies[n]);
  return copy;
}

void appendUtf8(std::string& out, uint32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

// --- the table -----------------------------------------------------------------------------

int quelm_ini_open(tk::Game& g, const std::string& file, const std::string& key) {
  IniRecord record{file, key, {}, {}};
  int status = 1;
  auto loaded = quelm_load(g, file, key);
  if (const int* failure = std::get_if<int>(&loaded))
    status = *failure;
  else
    record.data = std::move(std::get<IniTable>(loaded));
  if (record.data.count("__failure")) {
    record.data.clear();
    status = -1;
  }
  if (status < 0) record.copiaDanada = keepDamaged(g, file, status);
  globals(g).quelm_ini = std::move(record);  // an open store before this one is dropped unsaved
  return status;
}

int quelm_ini_close(tk::Game& g) {
  IniRecord* open = openRecord(g);
  if (!open) return 0;
  // Closed first, so that the store is closed whatever the save does.
  IniRecord record = std::move(*open);
  globals(g).quelm_ini.reset();
  return quelm_save(g, record.file, &record.data, record.key);
}

double quelm_ini_read_real(tk::Game& g, const std::string& section, const std::string& key,
                           const IniValue& def) {
  IniRecord* record = openRecord(g);
  if (!record) return 0;
  auto it = record->data.find(compositeKey(section, key));
  return asReal(it == record->data.end() ? def : it->second);
}

std::string quelm_ini_read_string(tk::Game& g, const std::string& section, const std::string& key,
                                  const IniValue& def) {
  IniRecord* record = openRecord(g);
  if (!record) return "0";
  auto it = record->data.find(compositeKey(section, key));
  return asText(it == record->data.end() ? def : it->second);
}

void quelm_ini_write_real(tk::Game& g, const std::string& section, const std::string& key,
                          const IniValue& value) {
  IniRecord* record = openRecord(g);
  if (!record) return;
  refuseSeparator(g, section, key);
  record->data[compositeKey(section, key)] = asReal(value);
}

void quelm_ini_write_string(tk::Game& g, const std::string& section, const std::string& key,
                            const IniValue& value) {
  IniRecord* record = openRecord(g);
  if (!record) return;
  refuseSeparator(g, section, key);
  record->data[compositeKey(section, key)] = asText(value);
}

int64_t quelm_ini_read_whole(tk::Game& g, const std::string& section, const std::string& key,
                             int64_t def) {
  const double v = quelm_ini_read_real(g, section, key, double(def));
  if (enteroGuardable(v)) return static_cast<int64_t>(v);
  g.log().line("Quelm INI: " + compositeKey(section, key) +
               " holds a damaged value, beyond 10^15; it reads as " + std::to_string(def));
  return def;
}

int quelm_ini_key_exists(tk::Game& g, const std::string& section, const std::string& key) {
  IniRecord* record = openRecord(g);
  if (!record) return 0;
  return record->data.count(compositeKey(section, key)) ? 1 : 0;
}

int quelm_ini_section_exists(tk::Game& g, const std::string& section) {
  IniRecord* record = openRecord(g);
  if (!record) return 0;
  for (const auto& [name, value] : record->data) {
    auto pieces = string_split(name, _quelm_ini_sep);
    if (!pieces.empty() && pieces.front() == section) return 1;
  }
  return 0;
}

void quelm_ini_section_delete(tk::Game& g, const std::string& section) {
  IniRecord* record = openRecord(g);
  if (!record) return;
  std::vector<std::string> doomed;
  for (const auto& [name, value] : record->data) {
    auto pieces = string_split(name, _quelm_ini_sep);
    if (!pieces.empty() && pieces.front() == section) doomed.push_back(name);
  }
  for (const auto& name : doomed) record->data.erase(name);
}

void quelm_ini_key_delete(tk::Game& g, const std::string& section, const std::string& key) {
  IniRecord* record = openRecord(g);
  if (!record) return;
  record->data.erase(compositeKey(section, key));
}

int openSaveFile(tk::Game& g) { return quelm_ini_open(g, kSaveFile, g.settings().cipher_key); }

// --- the layer below -----------------------------------------------------------------------

std::variant<IniTable, int> quelm_load(tk::Game& g, const std::string& file,
                                       const std::string& key) {
  tk::Storage& storage = g.storage();
  tk::ReadResult read = storage.readUpTo(file, kMaxSaveBytes);
  switch (read.status) {
    case tk::ReadResult::Missing:
      return IniTable{};
    case tk::ReadResult::Failed:
      // Not a damaged file: nothing may be written over it.
      throw tk::StorageError("cannot read the save file " + tk::printable(storage.pathOf(file)) +
                             ": " + read.error);
    case tk::ReadResult::TooBig:
      return -1;
    case tk::ReadResult::Ok:
      break;
  }
  std::vector<uint32_t> values(read.bytes.begin(), read.bytes.end());
  if (values.size() < kDigestLength) return -1;
  std::vector<uint32_t> plain = rc4(values, stringToList(key));
  auto split = plain.end() - kDigestLength;
  // Each byte is one character; older files may hold raw characters 128-255 in T.
  std::string text = listToString(std::vector<uint32_t>(plain.begin(), split));
  std::string digest = listToString(std::vector<uint32_t>(split, plain.end()));
  if (tk::sha1Hex(text) != digest) return -2;
  return decodeTable(g, text);
}

int quelm_save(tk::Game& g, const std::string& file, const IniTable* table,
               const std::string& key) {
  if (key.empty()) {
    g.error("Quelm Save: Encryption key must be provided.");
    return 0;
  }
  if (!table) {
    g.error("Quelm Save: Data map doesn't exist");
    return 0;
  }
  // The reserved members live only in the encoded text, never in the caller's table.
  json doc = json::object();
  for (const auto& [name, value] : *table) {
    if (const double* d = std::get_if<double>(&value))
      doc[name] = std::isfinite(*d) ? *d : 0.0;  // JSON has no NaN; null would spoil the file
    else
      doc[name] = std::get<std::string>(value);
  }
  doc[kDevIdMember] = quelm_device_id(g.system());
  doc[kSaltMember] = random_string(g.sideRandom(), kSaltLength);
  // ensure_ascii: every character above 127 becomes a \u escape, so one byte holds each
  // character of T and the digest reads back true.
  std::string text = doc.dump(-1, ' ', /*ensure_ascii=*/true, json::error_handler_t::replace);
  std::string plain = text + tk::sha1Hex(text);
  std::vector<uint32_t> values(plain.begin(), plain.end());
  for (auto& v : values) v &= 0xFF;  // char may be signed; T and H are ASCII anyway
  if (!list_to_file(g.storage(), file, rc4(values, stringToList(key)))) {
    // The previous file is still whole; only the changes since it are lost.
    g.error("Quelm Save: cannot write " + file + "; the previous save is kept");
    return 0;
  }
  return 1;
}

std::string quelm_device_id(const tk::SystemInfo& info) {
  return strjoin("_",
                 {"-1", std::to_string(info.osType), std::to_string(info.deviceType), info.language,
                  info.region, info.osVersion, std::to_string(info.displayWidth), info.build});
}

std::vector<uint32_t> rc4(const std::vector<uint32_t>& values, const std::vector<uint32_t>& key) {
  uint32_t s[256];
  for (uint32_t i = 0; i < 256; ++i) s[i] = i;
  uint32_t j = 0;
  for (size_t i = 0; i < 256; ++i) {
    uint32_t k = key.empty() ? 0 : key[i % key.size()];  // an empty key schedules as zeros
    j = (j + s[i] + k) % 256;
    std::swap(s[i], s[j]);
  }
  std::vector<uint32_t> out(values.size());
  uint32_t a = 0;
  j = 0;
  for (size_t n = 0; n < values.size(); ++n) {
    a = (a + 1) % 256;
    j = (j + s[a]) % 256;
    std::swap(s[a], s[j]);
    out[n] = values[n] ^ s[(s[a] + s[j]) % 256];
  }
  return out;
}

std::vector<uint32_t> stringToList(const std::string& utf8) {
  std::vector<uint32_t> codes;
  codes.reserve(utf8.size());
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  for (size_t i = 0; i < n;) {
    unsigned char b = p[i];
    size_t len = b < 0x80           ? 1
                 : (b >> 5) == 0x6  ? 2
                 : (b >> 4) == 0xE  ? 3
                 : (b >> 3) == 0x1E ? 4
                                    : 0;
    uint32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len != 0 && i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80)
        ok = false;
      else
        c = (c << 6) | (p[i + k] & 0x3F);
    }
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && (c < kSmallest[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
    if (!ok) {
      // Not UTF-8: the byte stands for itself, as in a one-byte-per-character text.
      codes.push_back(b);
      ++i;
      continue;
    }
    codes.push_back(c);
    i += len;
  }
  return codes;
}

std::string listToString(const std::vector<uint32_t>& codes) {
  std::string out;
  out.reserve(codes.size());
  for (uint32_t c : codes) appendUtf8(out, c);
  return out;
}

bool list_to_file(tk::Storage& storage, const std::string& file, const std::vector<uint32_t>& v) {
  std::vector<uint8_t> bytes(v.size());
  for (size_t i = 0; i < v.size(); ++i) bytes[i] = static_cast<uint8_t>(v[i] & 0xFF);
  return storage.writeAtomic(file, bytes);
}

std::vector<uint32_t> file_to_list(const tk::Storage& storage, const std::string& file) {
  auto bytes = storage.read(file);
  if (!bytes) return {};
  return std::vector<uint32_t>(bytes->begin(), bytes->end());
}

std::string random_string(tk::Random& rnd, int length) {
  std::string s;
  s.reserve(length > 0 ? static_cast<size_t>(length) : 0);
  for (int i = 0; i < length; ++i) s.push_back(static_cast<char>('a' + rnd.range(0, 25)));
  return s;
}

std::string strjoin(const std::string& sep, const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

std::vector<std::string> string_split(const std::string& text, char sep) {
  if (text.find(sep) == std::string::npos) return {text};
  std::vector<std::string> pieces;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == sep) ++i;
    if (i == text.size()) break;
    size_t end = text.find(sep, i);
    if (end == std::string::npos) end = text.size();
    pieces.push_back(text.substr(i, end - i));
    i = end;
  }
  return pieces;
}

}  // namespace tronkel
