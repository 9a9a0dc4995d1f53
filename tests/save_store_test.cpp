// SPDX-License-Identifier: MIT
#include "core/save_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/crypto.h"
#include "platform/file_storage.h"
#include "tests/support/temp_dir.h"

namespace tronkel {
namespace {

namespace fs = std::filesystem;

// Checks the save store from both ends: through the calls the game makes, and through the bytes on
// disk, which a separate cipher here deciphers or forges. The fixture gives a test its own folder,
// a storage on that folder and a game whose globals hold the open table. The cycle is the same
// throughout: open loads the file into the table, reads and writes touch the table alone, close
// saves it and drops it, and a further open shows what survived. Later tests leave the fixture and
// check the text and cipher helpers, the cipher key setting, and the file storage with its held
// writes.
const std::string kNotLoaded = "Quelm INI file not loaded";

// RC4 written out again here so that the file format is checked against something other than
// the store's own code.
std::vector<uint8_t> rc4Bytes(const std::vector<uint8_t>& in, const std::string& key) {
  // The key must not be empty, since its length is the divisor that repeats it over the 256 steps
  // of the schedule below.
  uint8_t s[256];
  for (int i = 0; i < 256; ++i) s[i] = static_cast<uint8_t>(i);
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + static_cast<uint8_t>(key[i % key.size()])) & 0xFF;
    std::swap(s[i], s[j]);
  }
  std::vector<uint8_t> out;
  // Both indexes wrap at 256, and the byte drawn from the table is XORed with the input. XOR
  // undoes itself, so this one function serves to decipher a saved file and to forge one.
  for (size_t n = 0, i = 0, j = 0; n < in.size(); ++n) {
    i = (i + 1) & 0xFF;
    j = (j + s[i]) & 0xFF;
    std::swap(s[i], s[j]);
    out.push_back(in[n] ^ s[(s[i] + s[j]) & 0xFF]);
  }
  return out;
}

// Bytes below 0x80 stay as they are and the others become two. For 0xE9, 0xC0 | 3 gives 0xC3 and
// 0x80 | 0x29 gives 0xA9, which is the UTF-8 for é.
std::string latin1ToUtf8(const std::string& bytes) {
  std::string out;
  // The byte has to be unsigned: as a signed char 0xE9 would be negative, pass the test below 0x80
  // and go out unconverted.
  for (unsigned char b : bytes) {
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
    } else {
      out.push_back(static_cast<char>(0xC0 | (b >> 6)));
      out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

// The game gets the address of the storage, not the storage itself, so the caller must keep it
// alive as long as the game. The globals are set here because the open table lives in them and the
// store's calls look for it there.
std::unique_ptr<tk::Game> makeGame(const tk::Assets& assets, tk::Storage& storage) {
  tk::Backends backends;
  backends.storage = &storage;
  auto game = std::make_unique<tk::Game>(assets, tk::Settings::defaults(), backends);
  game->setGlobals(std::make_unique<Globals>());
  return game;
}

// Fixture for the tests that go through a game. Nothing is opened in advance, so a test decides
// what lies in the folder before its first open.
class SaveStore : public ::testing::Test {
 protected:
  SaveStore() : storage(dir.str(), /*sync=*/false), gamePtr(makeGame(assets, storage)) {}

  int open() { return openSaveFile(game); }
  const std::string& key() const { return game.settings().cipher_key; }
  fs::path path() const { return dir.path() / kSaveFile; }
  bool fileExists() const { return fs::exists(path()); }

  // A file that cannot be opened gives an empty string, not a failure, so a test that needs a file
  // has to check for it or for its size.
  std::string fileBytes() const {
    std::ifstream in(path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Goes round the storage and truncates what was there, which lets a test plant bytes the store
  // would never write itself.
  void putFile(const std::string& bytes, const fs::path& where) const {
    std::ofstream out(where, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void putFile(const std::string& bytes) const { putFile(bytes, path()); }

  // The file deciphered: T followed by its digest, one character per byte.
  std::string decipheredFile() const {
    // The last 40 characters of the result are the digest in hex. Callers cut them off to get T.
    std::string raw = fileBytes();
    auto plain = rc4Bytes(std::vector<uint8_t>(raw.begin(), raw.end()), key());
    return std::string(plain.begin(), plain.end());
  }
  // A file whose T holds exactly these bytes, each the character of that code.
  void craftFile(const std::string& textBytes) const {
    // The digest is taken over the UTF-8 form of the text while the file keeps the raw bytes. For
    // pure ASCII the two are the same; a raw 0xE9 counts as 0xC3 0xA9 in the digest but stays one
    // byte in the file.
    std::string plain = textBytes + tk::sha1Hex(latin1ToUtf8(textBytes));
    auto cipher = rc4Bytes(std::vector<uint8_t>(plain.begin(), plain.end()), key());
    putFile(std::string(cipher.begin(), cipher.end()));
  }

  // Leaves a closed, sound file with two members, datos_usuario and datos_puntajetotal. Tests that
  // damage, interrupt or reopen a save compare against these values, 1500 and Lince.
  void writeSample() {
    ASSERT_EQ(open(), 1);
    quelm_ini_write_string(game, kSection, "usuario", std::string("Lince"));
    quelm_ini_write_real(game, kSection, "puntajetotal", 1500.0);
    ASSERT_EQ(quelm_ini_close(game), 1);
  }
  bool storeOpen() const { return globals(game).quelm_ini.has_value(); }
  // Needs an open store, because it looks inside the optional without a check. Tests assert
  // storeOpen() or a good status first where an open may have failed.
  size_t tableSize() const { return globals(game).quelm_ini->data.size(); }

  // The order of these members matters. The folder must exist before the storage takes its path,
  // the storage before the game takes its address, and gamePtr before the reference is bound to
  // it. Destruction runs the other way, so the game goes before the storage it points to.
  test::TempDir dir;
  tk::Assets assets;
  tk::FileStorage storage;
  std::unique_ptr<tk::Game> gamePtr;
  tk::Game& game = *gamePtr;
};

// A missing file is a normal start with status 1, not damage. Opening and reading leave the disk
// alone; the close creates the file even though the table is empty.
TEST_F(SaveStore, FirstStartOpensEmptyReadsDefaultsAndCloseCreatesTheFile) {
  ASSERT_FALSE(fileExists());
  EXPECT_EQ(open(), 1);
  EXPECT_EQ(quelm_ini_read_real(game, kSection, "id", -1.0), -1);
  EXPECT_EQ(quelm_ini_read_string(game, kSection, "usuario", std::string()), "");
  EXPECT_EQ(quelm_ini_read_real(game, kSection, "velocidad", 10.0), 10);
  // Defaults convert to the read's type like stored values do.
  EXPECT_EQ(quelm_ini_read_real(game, kSection, "a", std::string("12.5")), 12.5);
  // Text with no number at its start reads as 0, whereas "12.5" above reads as 12.5.
  EXPECT_EQ(quelm_ini_read_real(game, kSection, "a", std::string("nada")), 0);
  EXPECT_EQ(quelm_ini_read_string(game, kSection, "a", 57.0), "57");
  EXPECT_EQ(quelm_ini_read_string(game, kSection, "a", -1.0), "-1");
  EXPECT_EQ(quelm_ini_key_exists(game, kSection, "id"), 0);
  EXPECT_FALSE(fileExists());
  EXPECT_EQ(quelm_ini_close(game), 1);
  EXPECT_TRUE(fileExists());
  EXPECT_FALSE(storeOpen());
  EXPECT_EQ(open(), 1);
  EXPECT_EQ(tableSize(), 0u);
  EXPECT_TRUE(game.errors().empty());
}

TEST_F(SaveStore, ValuesSurviveCloseAndOpenAndConvertBetweenNumberAndText) {
  // The text column is what a string read of the stored number must give: whole numbers without
  // decimals, others with enough digits to get the same double back. That is why 0.1 + 0.2 needs
  // all of 0.30000000000000004.
  struct Number {
    const char* key;
    double value;
    const char* text;
  } numbers[] = {
      {"cero", 0, "0"},
      {"menos", -1, "-1"},
      {"id", 57, "57"},
      {"grande", 123456789012.0, "123456789012"},
      {"medio", -2.5, "-2.5"},
      {"decimo", 0.1, "0.1"},
      {"suma", 0.1 + 0.2, "0.30000000000000004"},
      {"enorme", 1e300, "1e+300"},
  };
  // A real read of a text takes the number at its start, after any blanks: "12abc" gives 12 and "
  // -3.25" gives -3.25. The entry with quotes, a backslash, a line break and a control character
  // checks that JSON escaping loses nothing.
  struct Text {
    const char* key;
    std::string value;
    double asNumber;
  } texts[] = {
      {"vacio", "", 0},
      {"usuario", "Lince", 0},
      {"cifra", "1200", 1200},
      {"mezcla", "12abc", 12},
      {"decimal", " -3.25", -3.25},
      {"raro", "comillas \" barra \\ y\nsalto\t\x01", 0},
      {"acentos", "Ñandú😀", 0},
  };
  ASSERT_EQ(open(), 1);
  for (const auto& n : numbers) quelm_ini_write_real(game, kSection, n.key, n.value);
  for (const auto& t : texts) quelm_ini_write_string(game, kSection, t.key, t.value);
  // A write converts to its own type.
  quelm_ini_write_real(game, kSection, "desdetexto", std::string("42"));
  quelm_ini_write_string(game, kSection, "desdenumero", 7.0);
  ASSERT_EQ(quelm_ini_close(game), 1);

  ASSERT_EQ(open(), 1);
  for (const auto& n : numbers) {
    // The default -9 equals none of the stored numbers, so a member lost on the way to disk cannot
    // pass for a good read. The "x" default for the texts below does the same.
    EXPECT_EQ(quelm_ini_read_real(game, kSection, n.key, -9.0), n.value) << n.key;
    EXPECT_EQ(quelm_ini_read_string(game, kSection, n.key, std::string()), n.text) << n.key;
    EXPECT_EQ(std::strtod(n.text, nullptr), n.value) << n.key;  // the text reads back exactly
  }
  for (const auto& t : texts) {
    EXPECT_EQ(quelm_ini_read_string(game, kSection, t.key, std::string("x")), t.value) << t.key;
    EXPECT_EQ(quelm_ini_read_real(game, kSection, t.key, -9.0), t.asNumber) << t.key;
  }
  // Looks at the table itself because a read converts and would hide the type. The text "42" must
  // be kept as a number and the number 7 as a text.
  EXPECT_EQ(globals(game).quelm_ini->data.at("datos_desdetexto"), IniValue(42.0));
  EXPECT_EQ(globals(game).quelm_ini->data.at("datos_desdenumero"), IniValue(std::string("7")));
  EXPECT_TRUE(game.errors().empty());
}

TEST_F(SaveStore, TwoSavesOfOneTableHaveTheSameLengthAndDifferentBytes) {
  writeSample();
  std::string first = fileBytes();
  // Opening and closing without a write saves the same two values, but the salt is drawn afresh
  // for the save. It has a fixed length of 256 letters, so the size holds while the text, its
  // digest and the ciphered bytes change.
  ASSERT_EQ(open(), 1);
  ASSERT_EQ(quelm_ini_close(game), 1);
  std::string second = fileBytes();
  EXPECT_EQ(first.size(), second.size());
  EXPECT_NE(first, second);
}

TEST_F(SaveStore, FileIsTheTextAndItsDigestUnderRc4WithTheReservedMembersInside) {
  // Known values for the device member. They appear joined with underscores after a leading -1,
  // giving -1_2_1_pt_BR_14_2400_b77 further down.
  game.system() = tk::SystemInfo{2, 1, "pt", "BR", "14", 2400, "b77"};
  writeSample();
  std::string raw = fileBytes();
  std::string plain = decipheredFile();
  // A SHA-1 digest is 20 bytes, so 40 hex digits. Anything longer has some text in front of it,
  // which the substr below relies on.
  ASSERT_GT(plain.size(), 40u);
  std::string text = plain.substr(0, plain.size() - 40);
  EXPECT_EQ(raw.size(), text.size() + 40);
  EXPECT_EQ(plain.substr(text.size()), tk::sha1Hex(text));
  EXPECT_TRUE(std::all_of(plain.begin(), plain.end(), [](char c) { return (c & 0x80) == 0; }));

  auto doc = nlohmann::json::parse(text);
  ASSERT_TRUE(doc.is_object());
  // Two members from writeSample and two reserved ones that the save adds.
  EXPECT_EQ(doc.size(), 4u);
  EXPECT_EQ(doc.at("datos_usuario"), "Lince");
  EXPECT_EQ(doc.at("datos_puntajetotal"), 1500);
  EXPECT_EQ(doc.at("_quelmini_devID"), "-1_2_1_pt_BR_14_2400_b77");
  std::string salt = doc.at("_quelmini_salt");
  EXPECT_EQ(salt.size(), 256u);
  EXPECT_TRUE(std::all_of(salt.begin(), salt.end(), [](char c) { return c >= 'a' && c <= 'z'; }));

  // In clear only inside the cipher, and never in the table a caller sees.
  for (const char* name : {"_quelmini_devID", "_quelmini_salt", "datos_usuario", "Lince"})
    EXPECT_EQ(raw.find(name), std::string::npos) << name;
  ASSERT_EQ(open(), 1);
  EXPECT_EQ(tableSize(), 2u);
  // A member's name is section, underscore, key. An empty section with quelmini_devID therefore
  // spells _quelmini_devID exactly, and the lookup must still fail because open takes the reserved
  // members out of the table.
  EXPECT_EQ(quelm_ini_key_exists(game, "", "quelmini_devID"), 0);
  EXPECT_EQ(quelm_ini_read_string(game, "", "quelmini_salt", std::string("no")), "no");
  EXPECT_EQ(quelm_ini_section_exists(game, "quelmini"), 0);
}

TEST_F(SaveStore, DamagedFilesOpenEmptyWithTheirStatusAndACloseRepairsThem) {
  writeSample();
  const std::string good = fileBytes();
  std::string flipped = good;
  // RC4 is a stream cipher, so one changed bit in the file changes the same single bit of the
  // deciphered text and nothing after it. Just the digest can reveal that.
  flipped[flipped.size() / 2] ^= 0x01;
  std::string digestOnly;  // exactly 40 bytes that decipher to the digest of an empty T
  {
    std::string hex = tk::sha1Hex("");
    auto c = rc4Bytes(std::vector<uint8_t>(hex.begin(), hex.end()), key());
    digestOnly.assign(c.begin(), c.end());
  }
  // Status -2 means the digest does not match and -1 means there is no usable text. The first 40
  // bytes of a good file decipher to text where a digest should be, hence -2. With 39 bytes there
  // is not even room for a digest, hence -1.
  struct Case {
    const char* what;
    std::string bytes;
    int status;
  } cases[] = {
      {"empty file", "", -1},
      {"39 bytes", good.substr(0, 39), -1},
      {"40 bytes of the file", good.substr(0, 40), -2},
      {"40 bytes, right digest of an empty text", digestOnly, -1},
      {"one byte changed", flipped, -2},
      {"last byte changed", good.substr(0, good.size() - 1) + char(good.back() ^ 0x20), -2},
      {"one byte appended", good + 'x', -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    putFile(c.bytes);
    EXPECT_EQ(open(), c.status);
    // A bad status still leaves an open, empty table, so the game can go on reading defaults and
    // writing.
    ASSERT_TRUE(storeOpen());
    EXPECT_EQ(tableSize(), 0u);
    EXPECT_EQ(quelm_ini_read_real(game, kSection, "puntajetotal", 0.0), 0);
    quelm_ini_write_real(game, kSection, "tuto", 1.0);
    EXPECT_EQ(quelm_ini_close(game), 1);
    EXPECT_EQ(open(), 1);
    // One member and no more: the close saved the new value over the damaged file, and nothing
    // from the old contents came back with it.
    EXPECT_EQ(tableSize(), 1u);
    EXPECT_EQ(quelm_ini_read_real(game, kSection, "tuto", 0.0), 1);
    quelm_ini_close(game);
  }
  EXPECT_TRUE(game.errors().empty());
}

TEST_F(SaveStore, TextThatIsNotAJsonObjectOpensWithMinusOne) {
  for (const char* text : {
           "[1,2]",
           "\"texto\"",
           "57",
           "null",
           "",
           "no es json",
           "{\"datos_a\":1",
           "{\"datos_a\":1,}",
           "{\"datos_a\":-}",
           "{\"datos_a\":\"\\ud800\"",
           "{\"__failure\":1,\"datos_a\":2}",
           "{\"__failure\":\"si\"}",
       }) {
    SCOPED_TRACE(text);
    craftFile(text);
    // The loop never closes the store. Each open replaces the table left by the previous one, so
    // no close can write over the next crafted file.
    EXPECT_EQ(open(), -1);
    ASSERT_TRUE(storeOpen());
    EXPECT_EQ(tableSize(), 0u);
  }
  // The same crafting gives a good file when the text is a table.
  craftFile("{\"datos_a\":5,\"datos_b\":\"x\",\"_quelmini_salt\":\"abc\"}");
  EXPECT_EQ(open(), 1);
  // Three members went in, but the salt is reserved and does not count.
  EXPECT_EQ(tableSize(), 2u);
  EXPECT_EQ(quelm_ini_read_real(game, kSection, "a", 0.0), 5);
}

// One member the game cannot use costs that member alone, with a line naming it.
TEST_F(SaveStore, AMemberOfAnOddTypeIsDroppedAloneWithALogLine) {
  // The value is pasted into the JSON as it stands, so these are JSON spellings and not C++
  // strings. 1e400 is valid JSON but beyond the largest double, about 1.8e308.
  struct Case {
    const char* value;
    const char* why;
  } cases[] = {
      {"true", "a truth value"},
      {"null", "null"},
      {"[1,2]", "an array"},
      {"{\"b\":1}", "an object"},
      {"1e400", "a number too large for a real"},
      {"-1e400", "a negative number too large"},
      {"\"a\\ud800b\"", "a lone high surrogate"},
      {"\"\\udc00\"", "a lone low surrogate"},
      {"\"\\ud800\\u0041\"", "a high surrogate before no low one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The log is emptied for each case so that the count below can demand exactly one line for
    // this member.
    game.log().clear();
    // The odd member sits between two good ones, so losing a neighbour on either side would show.
    craftFile(std::string("{\"datos_puntajetotal\":1500,\"datos_raro\":") + c.value +
              ",\"datos_usuario\":\"Lince\",\"_quelmini_salt\":\"abc\"}");
    ASSERT_EQ(open(), 1);
    EXPECT_EQ(tableSize(), 2u);
    EXPECT_EQ(quelm_ini_read_real(game, kSection, "puntajetotal", 0.0), 1500);
    EXPECT_EQ(quelm_ini_read_string(game, kSection, "usuario", std::string()), "Lince");
    EXPECT_EQ(quelm_ini_key_exists(game, kSection, "raro"), 0);
    EXPECT_EQ(std::count_if(game.log().lines().begin(), game.log().lines().end(),
                            [](const std::string& l) { return l.find("datos_raro") != l.npos; }),
              1);
    quelm_ini_close(game);
  }
  // A name holding a lone surrogate drops its member too; a proper pair is a character.
  craftFile("{\"datos_\\ud800\":1,\"datos_a\":\"\\ud83d\\ude00\",\"datos_b\":2}");
  ASSERT_EQ(open(), 1);
  EXPECT_EQ(tableSize(), 2u);
  // The pair d83d de00 joins into one code: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is
  // these four bytes in UTF-8.
  EXPECT_EQ(quelm_ini_read_string(game, kSection, "a", std::string()), "\xf0\x9f\x98\x80");
  EXPECT_EQ(quelm_ini_read_real(game, kSection, "b", 0.0), 2);
  EXPECT_TRUE(game.errors().empty());
}

TEST_F(SaveStore, OldFileWithRawLatin1CharactersStillOpens) {
  // The literal is split after \xF1 because a hex escape takes in as many hex digits as follow,
  // and the e of "ez" is one.
  craftFile(
      "{\"datos_usuario\":\"Jos\xE9 \xD1u\xF1"
      "ez\",\"datos_id\":3}");
  ASSERT_EQ(open(), 1);
  EXPECT_EQ(quelm_ini_read_string(game, kSection, "usuario", std::string()), "José Ñuñez");
  EXPECT_EQ(quelm_ini_read_real(game, kSection, "id", -1.0), 3);
  // Saved again it becomes pure ASCII and keeps the name.
  ASSERT_EQ(quelm_ini_close(game), 1);
  std::string plain = decipheredFile();
  EXPECT_TRUE(std::all_of(plain.begin(), plain.end(), [](char c) { return (c & 0x80) == 0; }));
  ASSERT_EQ(open(), 1);
  EXPECT_EQ(quelm_ini_read_string(game, kSection, "usuario", std::string()), "José Ñuñez");

  // The digest of an old file is over the UTF-8 of its text: one over the raw bytes is wrong.
  std::string text = "{\"datos_usuario\":\"Jos\xE9\"}";
  std::string plainRaw = text + tk::sha1Hex(text);
  auto cipher = rc4Bytes(std::vector<uint8_t>(plainRaw.begin(), plainRaw.end()), key());
  putFile(std::string(cipher.begin(), cipher.end()));
  EXPECT_EQ(open(), -2);
}

TEST_F(SaveStore, NameAboveCode255SurvivesAndTheFileStaysAscii) {
  // The emoji has code 0x1F600, which no single byte can hold. The name survives because the text
  // is saved with such characters escaped in ASCII, one byte per character, as the size check
  // below confirms.
  const std::string name = "Ñandú😀";
  ASSERT_EQ(open(), 1);
  quelm_ini_write_string(game, kSection, "usuario", name);
  ASSERT_EQ(quelm_ini_close(game), 1);
  std::string plain = decipheredFile();
  EXPECT_TRUE(std::all_of(plain.begin(), plain.end(), [](char c) { return (c & 0x80) == 0; }));
  EXPECT_EQ(fileBytes().size(), plain.size());
  ASSERT_EQ(open(), 1);
  EXPECT_EQ(quelm_ini_read_string(game, kSection, "usuario", std::string()), name);
}

TEST_F(SaveStore, EveryOperationWithNoStoreOpenReportsAndDoesNothing) {
  writeSample();
  const std::string before = fileBytes();
  // Each call is reduced to a number that must be 0; the ones that return nothing use the comma to
  // supply it. The reads pass 5 as default, so a 0 shows that the default is not handed back when
  // no store is open. The write with an underscore must report the missing store and not throw, so
  // that check comes before the one on names.
  struct Case {
    const char* what;
    std::function<double()> run;
  } cases[] = {
      {"close", [&] { return quelm_ini_close(game); }},
      {"read_real", [&] { return quelm_ini_read_real(game, kSection, "puntajetotal", 5.0); }},
      {"read_string",
       [&] { return std::stod(quelm_ini_read_string(game, kSection, "usuario", 5.0)); }},
      {"write_real", [&] { return quelm_ini_write_real(game, kSection, "x", 1.0), 0.0; }},
      {"write_string",
       [&] { return quelm_ini_write_string(game, kSection, "x", std::string("y")), 0.0; }},
      {"write with _", [&] { return quelm_ini_write_real(game, kSection, "a_b", 1.0), 0.0; }},
      {"key_exists", [&] { return quelm_ini_key_exists(game, kSection, "usuario"); }},
      {"section_exists", [&] { return quelm_ini_section_exists(game, kSection); }},
      {"section_delete", [&] { return quelm_ini_section_delete(game, kSection), 0.0; }},
      {"key_delete", [&] { return quelm_ini_key_delete(game, kSection, "usuario"), 0.0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    size_t errors = game.errors().size();
    EXPECT_EQ(c.run(), 0);
    // Exactly one new error for each call, neither silence nor a second message.
    ASSERT_EQ(game.errors().size(), errors + 1);
    EXPECT_EQ(game.errors().back(), kNotLoaded);
    EXPECT_FALSE(storeOpen());
  }
  EXPECT_EQ(fileBytes(), before);
  ASSERT_EQ(open(), 1);
  EXPECT_EQ(tableSize(), 2u);
}

TEST_F(SaveStore, OpeningOverAnOpenStoreLosesItsUnsavedWrites) {
  writeSample();
  ASSERT_EQ(open(), 1);
  quelm_ini_write_real(game, kSection, "puntajetotal", 9999.0);
  quelm_ini_write_real(game, kSection, "nuevo", 1.0);
  // An open never saves what the table held. It loads the file again, so 9999 and nuevo are gone,
  // and the close that follows writes the old 1500 back.
  ASSERT_EQ(open(), 1);
  EXPECT_EQ(quelm_ini_read_real(game, kSection, "puntajetotal", 0.0), 1500);
  EXPECT_EQ(quelm_ini_key_exists(game, kSection, "nuevo"), 0);
  ASSERT_EQ(quelm_ini_close(game), 1);
  ASSERT_EQ(open(), 1);
  EXPECT_EQ(quelm_ini_read_real(game, kSection, "puntajetotal", 0.0), 1500);
}

TEST_F(SaveStore, WriteWithTheSeparatorInANameIsFatalAndStoresNothing) {
  const std::string message =
      "Quelm Save INI: This character is not allowed in Section or Key names: _";
  ASSERT_EQ(open(), 1);
  // The underscore is refused because it joins section and key: mis_datos with clave would give
  // mis_datos_clave, the same name as section mis with key datos_clave. The cases put it in either
  // part and go through both kinds of write.
  struct Case {
    std::string section, key;
    bool asText;
  } cases[] = {
      {"datos", "mi_clave", false},
      {"datos", "_", true},
      {"mis_datos", "clave", true},
      {"_", "clave", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section + " / " + c.key);
    if (c.asText)
      EXPECT_THROW(quelm_ini_write_string(game, c.section, c.key, std::string("v")),
                   tk::FatalError);
    else
      EXPECT_THROW(quelm_ini_write_real(game, c.section, c.key, 1.0), tk::FatalError);
    // The message is also recorded in the error list, besides the exception, and the table stays
    // as it was.
    EXPECT_EQ(game.errors().back(), message);
    EXPECT_EQ(tableSize(), 0u);
  }
  // Reads and deletes do not check.
  EXPECT_EQ(quelm_ini_read_real(game, "mis_datos", "clave", 3.0), 3);
  quelm_ini_key_delete(game, "mis_datos", "clave");
  // One error for each refused write; the read and the delete above added none.
  EXPECT_EQ(game.errors().size(), std::size(cases));
}

TEST_F(SaveStore, EmptyCipherKeyReportsAndWritesNothing) {
  writeSample();
  const std::string before = fileBytes();
  ASSERT_EQ(quelm_ini_open(game, kSaveFile, ""), -2);  // the good file does not decipher
  quelm_ini_write_real(game, kSection, "puntajetotal", 1.0);
  // A close whose save is refused returns 0 but still drops the table, so the value written just
  // before is lost while the file keeps its old bytes.
  EXPECT_EQ(quelm_ini_close(game), 0);
  EXPECT_EQ(game.errors(),
            std::vector<std::string>{"Quelm Save: Encryption key must be provided."});
  EXPECT_FALSE(storeOpen());
  EXPECT_EQ(fileBytes(), before);

  // A file that does not exist has nothing to decipher, so it opens with 1 whatever the key. The
  // refusal comes at the close, which must not leave a new file behind.
  ASSERT_EQ(quelm_ini_open(game, "otro.ini", ""), 1);
  EXPECT_EQ(quelm_ini_close(game), 0);
  EXPECT_FALSE(fs::exists(dir.path() / "otro.ini"));

  EXPECT_EQ(quelm_save(game, kSaveFile, nullptr, key()), 0);
  EXPECT_EQ(game.errors().back(), "Quelm Save: Data map doesn't exist");
  EXPECT_EQ(fileBytes(), before);
}

// Dies mid-save: half the bytes reach the temporary file and the rename never happens.
class CrashingStorage : public tk::FileStorage {
 public:
  using tk::FileStorage::FileStorage;
  bool writeAtomic(const std::string& name, const std::vector<uint8_t>& bytes) override {
    // The suffix has to look like one of the storage's own temporary names, because a later test
    // expects the folder lock to recognise this leftover and clear it.
    std::ofstream out(pathOf(name) + ".tmp-99999-1", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size() / 2));
    return false;
  }
};

// A disk too full for a copy: writes fail, a rename still works.
class FullStorage : public tk::FileStorage {
 public:
  using tk::FileStorage::FileStorage;
  // The other operations are inherited, so the rename that moves a damaged file aside still
  // reaches the disk.
  bool writeAtomic(const std::string&, const std::vector<uint8_t>&) override { return false; }
};

TEST_F(SaveStore, ADamagedFileThatCannotBeCopiedIsMovedAsideWhole) {
  writeSample();
  std::string damaged = fileBytes();
  // One bit near the start of the file is enough to break the digest and give -2.
  damaged[3] ^= 0x40;
  {
    std::ofstream out(dir.path() / "control.ini", std::ios::binary | std::ios::trunc);
    out << damaged;
  }
  FullStorage full(dir.str(), false);
  auto g = makeGame(assets, full);
  ASSERT_EQ(openSaveFile(*g), -2);
  const std::string copy = globals(*g).quelm_ini->copiaDanada;
  // Searching backwards from position 0 can match at the start alone, so this is a test for the
  // prefix. The rest of the name is not fixed.
  ASSERT_EQ(copy.rfind("control.ini.damaged-", 0), 0u) << copy;
  std::ifstream in(dir.path() / copy, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            damaged);
  // The damaged file was renamed, not copied: its bytes are whole under the new name and the old
  // name is free.
  EXPECT_FALSE(fs::exists(dir.path() / "control.ini"));
}

TEST_F(SaveStore, AnInterruptedSaveLeavesTheOldFileWhole) {
  writeSample();
  const std::string before = fileBytes();

  // A second game on the same folder, with a storage that fails. The fixture's own game has
  // nothing open at this point, so the two do not mix.
  CrashingStorage crashing(dir.str(), false);
  auto crashed = makeGame(assets, crashing);
  ASSERT_EQ(openSaveFile(*crashed), 1);
  quelm_ini_write_real(*crashed, kSection, "puntajetotal", 1.0);
  EXPECT_EQ(quelm_ini_close(*crashed), 0);
  EXPECT_TRUE(fs::exists(dir.path() / "control.ini.tmp-99999-1"));
  EXPECT_EQ(fileBytes(), before);

  // The next game to take the folder clears the leftover and still finds the old values.
  tk::FolderLock lock;
  std::string error;
  // Taking the lock is what removes the leftover temporary file. The open after it then finds the
  // previous save untouched, because the interrupted write never reached the real name.
  ASSERT_EQ(lock.acquire(dir.str(), "control.ini.lock", error), tk::FolderLock::Locked) << error;
  EXPECT_FALSE(fs::exists(dir.path() / "control.ini.tmp-99999-1"));
  ASSERT_EQ(open(), 1);
  EXPECT_EQ(quelm_ini_read_real(game, kSection, "puntajetotal", 0.0), 1500);
  EXPECT_EQ(quelm_ini_read_string(game, kSection, "usuario", std::string()), "Lince");
  quelm_ini_write_real(game, kSection, "puntajetotal", 1600.0);
  ASSERT_EQ(quelm_ini_close(game), 1);
  ASSERT_EQ(open(), 1);
  EXPECT_EQ(quelm_ini_read_real(game, kSection, "puntajetotal", 0.0), 1600);
}

TEST_F(SaveStore, AFailedWriteOnTheDiskKeepsTheOldFileAndSaysSo) {
  writeSample();
  const std::string before = fileBytes();
  ASSERT_EQ(open(), 1);
  quelm_ini_write_real(game, kSection, "puntajetotal", 9.0);
  // The folder is moved aside and a plain file stands in its place: the real write fails before
  // anything is renamed.
  const fs::path aside = dir.path().string() + "-aparte";
  fs::rename(dir.path(), aside);
  std::ofstream(dir.path()) << "x";
  EXPECT_EQ(quelm_ini_close(game), 0);
  // The plain file must go first, since a folder cannot be renamed onto a file. Both steps come
  // before the checks so that the folder is back in place whatever they find.
  fs::remove(dir.path());
  fs::rename(aside, dir.path());
  EXPECT_FALSE(storeOpen());
  ASSERT_FALSE(game.errors().empty());
  EXPECT_EQ(game.errors().back(),
            "Quelm Save: cannot write control.ini; the previous save is kept");
  EXPECT_EQ(fileBytes(), before);
  // The failed close dropped the table along with the unsaved 9, so this open reads the old file
  // again.
  ASSERT_EQ(open(), 1);
  EXPECT_EQ(quelm_ini_read_real(game, kSection, "puntajetotal", 0.0), 1500);
}

// A process killed at any moment of its saves leaves a file that opens whole, old or new.
TEST_F(SaveStore, KilledAtAnyMomentOfASaveTheFileStillOpens) {
  writeSample();
  for (int round = 0; round < 12; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child builds its own storage and game and saves in a loop that ends by the signal or
      // by _exit(3). _exit skips destructors, so the child's copies of the test's objects do no
      // clean-up of their own.
      tk::FileStorage childStorage(dir.str(), /*sync=*/false);
      auto childGame = makeGame(assets, childStorage);
      for (int n = 0;; ++n) {
        if (openSaveFile(*childGame) != 1) _exit(3);
        quelm_ini_write_real(*childGame, kSection, "puntajetotal", double(n));
        // The length of the name follows from the number, so a reader can tell whether both came
        // from one save: 17 goes with two letters, 17 % 15.
        quelm_ini_write_string(*childGame, kSection, "usuario", std::string(size_t(n % 15), 'x'));
        quelm_ini_close(*childGame);
      }
    }
    // The wait grows from 2 ms in round 0 to 20.7 ms in round 11, so the signal falls at different
    // points of the saving loop.
    usleep(useconds_t(2000 + 1700 * round));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // If the child left through _exit(3), its own open failed. That is an error of its own and
    // must not be taken for a survived kill.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process stopped on its own: " << status;
    ASSERT_EQ(open(), 1) << "round " << round;
    double n = quelm_ini_read_real(game, kSection, "puntajetotal", -1.0);
    EXPECT_GE(n, 0);
    // The two values come from the same save.
    const std::string name = quelm_ini_read_string(game, kSection, "usuario", std::string());
    // 1500 is the number writeSample stored with Lince, which is still there if the child was
    // killed before its first save landed. The rule about the length does not hold for that pair.
    if (n != 1500) {
      EXPECT_EQ(name, std::string(size_t(int(n) % 15), 'x'));
    }
    quelm_ini_close(game);
  }
}

TEST_F(SaveStore, SectionsAndKeysCanBeTestedAndDeleted) {
  ASSERT_EQ(open(), 1);
  quelm_ini_write_real(game, "datos", "a", 1.0);
  quelm_ini_write_real(game, "datos", "b", 2.0);
  quelm_ini_write_string(game, "otra", "c", std::string("3"));
  // "dat" is the beginning of a section and "a" is a key. Neither counts as a section, so the
  // comparison must be on the whole first part of the name.
  const std::pair<const char*, int> sections[] = {{"datos", 1}, {"otra", 1}, {"dat", 0}, {"a", 0}};
  for (auto [section, exists] : sections)
    EXPECT_EQ(quelm_ini_section_exists(game, section), exists) << section;
  EXPECT_EQ(quelm_ini_key_exists(game, "datos", "a"), 1);
  EXPECT_EQ(quelm_ini_key_exists(game, "otra", "a"), 0);

  quelm_ini_key_delete(game, "datos", "a");
  // Deleting a key that was never written is allowed and reports nothing, as the empty error list
  // at the end confirms.
  quelm_ini_key_delete(game, "datos", "nunca");
  EXPECT_EQ(quelm_ini_key_exists(game, "datos", "a"), 0);
  EXPECT_EQ(quelm_ini_key_exists(game, "datos", "b"), 1);
  ASSERT_EQ(quelm_ini_close(game), 1);

  ASSERT_EQ(open(), 1);
  EXPECT_EQ(quelm_ini_key_exists(game, "datos", "b"), 1);
  quelm_ini_section_delete(game, "datos");
  EXPECT_EQ(quelm_ini_section_exists(game, "datos"), 0);
  EXPECT_EQ(quelm_ini_key_exists(game, "datos", "b"), 0);
  EXPECT_EQ(quelm_ini_read_string(game, "otra", "c", std::string()), "3");
  ASSERT_EQ(quelm_ini_close(game), 1);
  ASSERT_EQ(open(), 1);
  // Just otra_c is left, so the deletion of the section reached the file and not just the table.
  EXPECT_EQ(tableSize(), 1u);
  EXPECT_TRUE(game.errors().empty());
}

TEST(SaveStoreHelpers, StringSplitCutsAtRunsAndDropsEmptyEnds) {
  using V = std::vector<std::string>;
  // A run of separators cuts once, and those at either end add no empty piece: "__a_b" gives a and
  // b, and "___" gives nothing at all. A reserved name such as _quelmini_salt therefore splits
  // into quelmini and salt.
  struct Case {
    std::string text;
    char sep;
    V pieces;
  } cases[] = {
      {"datos_puntajetotal", '_', {"datos", "puntajetotal"}},
      {"a__b___c", '_', {"a", "b", "c"}},
      {"__a_b", '_', {"a", "b"}},
      {"a_b__", '_', {"a", "b"}},
      {"_quelmini_salt", '_', {"quelmini", "salt"}},
      {"sinseparador", '_', {"sinseparador"}},
      {"", '_', {""}},
      {"___", '_', {}},
      {"  uno dos  tres ", ' ', {"uno", "dos", "tres"}},
  };
  for (const auto& c : cases) EXPECT_EQ(string_split(c.text, c.sep), c.pieces) << c.text;
  EXPECT_EQ(string_split("uno dos"), (V{"uno", "dos"}));  // a blank by default
  // Joining is stricter than splitting: an empty piece keeps its place, which shows as two
  // underscores in a row.
  EXPECT_EQ(strjoin("_", {"-1", "", "x"}), "-1__x");
}

TEST(SaveStoreHelpers, Rc4MatchesTheKnownVectorsAndUndoesItself) {
  auto codes = [](const std::string& s) { return std::vector<uint32_t>(s.begin(), s.end()); };
  // Published vectors tie the store's RC4 to the standard and not merely to itself. For the first
  // one P is 0x50 and the result is 0xBB, so the first key byte drawn must be 0xEB.
  struct Case {
    std::string key, plain;
    std::vector<uint32_t> cipher;
  } cases[] = {
      {"Key", "Plaintext", {0xBB, 0xF3, 0x16, 0xE8, 0xD9, 0x40, 0xAF, 0x0A, 0xD3}},
      {"Wiki", "pedia", {0x10, 0x21, 0xBF, 0x04, 0x20}},
      {"Secret",
       "Attack at dawn",
       {0x45, 0xA0, 0x1F, 0x64, 0x5F, 0xC3, 0x5B, 0x38, 0x35, 0x52, 0x54, 0x4B, 0x9B, 0xF5}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rc4(codes(c.plain), codes(c.key)), c.cipher) << c.key;
    EXPECT_EQ(rc4(c.cipher, codes(c.key)), codes(c.plain)) << c.key;
  }
}

TEST(SaveStoreHelpers, CharacterCodesAreUnicodeCodePoints) {
  // Six codes for eleven bytes of UTF-8: the emoji is a single code and not a surrogate pair.
  std::vector<uint32_t> codes{0xD1, 'a', 'n', 'd', 0xFA, 0x1F600};
  EXPECT_EQ(stringToList("Ñandú😀"), codes);
  EXPECT_EQ(listToString(codes), "Ñandú😀");
  EXPECT_EQ(listToString({0xE9}), "é");
  // A byte that is not UTF-8 stands for itself.
  EXPECT_EQ(stringToList("Jos\xE9"), (std::vector<uint32_t>{'J', 'o', 's', 0xE9}));
}

TEST(SaveStoreHelpers, DeviceIdAndSalt) {
  EXPECT_EQ(quelm_device_id(tk::SystemInfo{}), "-1_0_0_es_ES_0_1920_0");
  // The fixed seed makes the run repeatable. 2600 letters give each of the 26 about a hundred
  // chances, so the check that none is missing does not depend on luck from run to run.
  tk::Random rnd(7);
  std::string salt = random_string(rnd, 2600);
  ASSERT_EQ(salt.size(), 2600u);
  for (char c = 'a'; c <= 'z'; ++c) EXPECT_NE(salt.find(c), std::string::npos) << c;
  EXPECT_TRUE(std::all_of(salt.begin(), salt.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
  EXPECT_NE(random_string(rnd, 256), random_string(rnd, 256));
}

TEST(SaveStoreKey, TheSettingsKeyCiphersTheFileAndBadKeysAreRefused) {
  // A valid key has exactly 28 characters, all ASCII and none a blank. The case with ñ has the
  // right number of bytes, so it must be refused for the character and not for the length.
  struct Case {
    std::string key;
    bool valid;
  } cases[] = {
      {"Ab1.Cd2-Ef3+Gh4/Ij5*Kl6=Mn7!", true},
      {"Ab1.Cd2-Ef3+Gh4/Ij5*Kl6=Mn7", false},        // 27
      {"Ab1.Cd2-Ef3+Gh4/Ij5*Kl6=Mn7!x", false},      // 29
      {"Ab1.Cd2-Ef3 Gh4/Ij5*Kl6=Mn7!", false},       // a blank
      {"Ab1.Cd2-Ef3\xC3\xB1h4/Ij5*Kl6=Mn7", false},  // 28 bytes, one character above ASCII
      {"", false},
  };
  for (const auto& c : cases) {
    tk::Settings s = tk::Settings::defaults();
    std::string error;
    bool ok = s.loadJson(nlohmann::json{{"cipher_key", c.key}}.dump(), error);
    EXPECT_EQ(ok, c.valid) << c.key << ": " << error;
    if (!ok) {
      EXPECT_NE(error.find("cipher_key"), std::string::npos);
    }
  }
  EXPECT_TRUE(tk::Settings::validCipherKey(tk::Settings::defaults().cipher_key));

  // A file saved under one key opens under it and is damaged (-2) under another.
  test::TempDir dir;
  tk::FileStorage storage(dir.str(), false);
  tk::Assets assets;
  // Sets the key straight on the settings without going through loadJson. The games it returns
  // share the one storage, so both see the same file.
  auto withKey = [&](const std::string& key) {
    tk::Settings s = tk::Settings::defaults();
    s.cipher_key = key;
    tk::Backends b;
    b.storage = &storage;
    auto g = std::make_unique<tk::Game>(assets, s, b);
    g->setGlobals(std::make_unique<Globals>());
    return g;
  };
  auto mine = withKey(cases[0].key);
  ASSERT_EQ(openSaveFile(*mine), 1);
  quelm_ini_write_real(*mine, kSection, "puntaje", 77.0);
  ASSERT_EQ(quelm_ini_close(*mine), 1);
  ASSERT_EQ(openSaveFile(*mine), 1);
  EXPECT_EQ(quelm_ini_read_real(*mine, kSection, "puntaje", 0.0), 77);
  auto other = withKey(tk::Settings::defaults().cipher_key);
  // The wrong key deciphers to noise whose last 40 characters are not its digest, so it looks the
  // same as damage.
  EXPECT_EQ(openSaveFile(*other), -2);
}

TEST(FileStorage, WritesReplaceWholeAndNamesStayInsideTheFolder) {
  test::TempDir dir;
  // Neither a nor b exists yet; prepare has to create both before the first write.
  tk::FileStorage storage((dir.path() / "a" / "b").string(), /*sync=*/true);
  std::string reason;
  ASSERT_TRUE(storage.prepare(reason)) << reason;
  EXPECT_EQ(storage.pathOf("control.ini"), (dir.path() / "a" / "b" / "control.ini").string());

  EXPECT_FALSE(storage.exists("control.ini"));
  EXPECT_EQ(storage.read("control.ini"), std::nullopt);
  ASSERT_TRUE(storage.writeAtomic("control.ini", {1, 2, 3}));
  ASSERT_TRUE(storage.writeAtomic("control.ini", {9}));
  // One byte and not three: the second write replaces the file instead of writing over its
  // beginning.
  EXPECT_EQ(storage.read("control.ini"), (std::vector<uint8_t>{9}));
  EXPECT_FALSE(fs::exists(storage.pathOf("control.ini.tmp")));
  ASSERT_TRUE(storage.writeAtomic("vacio", {}));
  // An empty file reads as an empty vector, which is a different answer from the nullopt of a
  // missing one.
  EXPECT_EQ(storage.read("vacio"), std::vector<uint8_t>{});

  // A name must be a plain file name. Anything with a slash, the two dot names and the empty name
  // are refused by each operation, with false or nullopt.
  for (const char* bad : {"../fuera", "..", "a/b", "/tmp/fuera", "", "."}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(storage.writeAtomic(bad, {1}));
    EXPECT_EQ(storage.read(bad), std::nullopt);
    EXPECT_FALSE(storage.exists(bad));
    EXPECT_FALSE(storage.remove(bad));
  }
  // This is where ../fuera would have ended up, one level above the storage's folder.
  EXPECT_FALSE(fs::exists(dir.path() / "a" / "fuera"));
  EXPECT_TRUE(storage.remove("control.ini"));
  EXPECT_FALSE(storage.exists("control.ini"));

  // A plain file where a parent folder should be makes prepare fail, and the reason must mention
  // the path so the player can find it.
  std::ofstream(dir.path() / "archivo") << "x";
  tk::FileStorage blocked((dir.path() / "archivo" / "sub").string());
  EXPECT_FALSE(blocked.prepare(reason));
  EXPECT_NE(reason.find("archivo"), std::string::npos);
}

TEST(FileStorage, DefaultFolderFollowsXdgDataHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied into strings before the first setenv, because the pointers from getenv may stop being
  // valid once the environment changes.
  std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  ::setenv("HOME", "/casa/jugador", 1);
  ::setenv("XDG_DATA_HOME", "/datos/xdg", 1);
  EXPECT_EQ(tk::FileStorage::defaultDir(), "/datos/xdg/tronkel");
  ::setenv("XDG_DATA_HOME", "", 1);
  // A variable that is set but empty counts as not set, and the folder falls back to the one under
  // HOME.
  EXPECT_EQ(tk::FileStorage::defaultDir(), "/casa/jugador/.local/share/tronkel");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(tk::FileStorage::defaultDir(), "/casa/jugador/.local/share/tronkel");
  // XDG_DATA_HOME has just been unset, so it needs restoring if it existed and nothing otherwise.
  // HOME still holds the test's value and has to be either restored or removed.
  if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (oldHome)
    ::setenv("HOME", savedHome.c_str(), 1);
  else
    ::unsetenv("HOME");
}

// The save start-up rewrites goes to the disk after the first frame: until then the old file
// stays, whole, while every reader of the storage already gets the new bytes.
TEST(FileStorage, HeldWritesLandInOrderOnceReleasedOrWhenTheStorageIsUsed) {
  test::TempDir dir;
  tk::FileStorage storage(dir.str(), /*sync=*/true);
  // Reads the file without the storage, because storage.read would first complete the held writes
  // and hide the state under test.
  auto onDisk = [&](const char* name) {
    std::ifstream in(dir.path() / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  };
  ASSERT_TRUE(storage.writeAtomic("control.ini", {1}));
  storage.holdWrites();
  // While writes are held, true means accepted and not yet in place under the real name. Whether
  // they landed is what releaseWrites returns.
  ASSERT_TRUE(storage.writeAtomic("control.ini", {2}));
  ASSERT_TRUE(storage.writeAtomic("control.ini", {3}));
  ASSERT_TRUE(storage.writeAtomic("otro", {4}));
  EXPECT_EQ(onDisk("control.ini"), std::vector<uint8_t>{1}) << "the old file, until released";
  EXPECT_FALSE(fs::exists(dir.path() / "otro"));
  EXPECT_TRUE(storage.releaseWrites());
  EXPECT_EQ(onDisk("control.ini"), std::vector<uint8_t>{3}) << "the last write wins";
  EXPECT_EQ(onDisk("otro"), std::vector<uint8_t>{4});
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_FALSE(tk::FileStorage::isTemporary(e.path().filename().string())) << e.path();

  // Every other use completes what is held first.
  const std::vector<std::pair<const char*, std::function<void()>>> uses = {
      {"read", [&] { EXPECT_EQ(storage.read("control.ini"), std::vector<uint8_t>{5}); }},
      {"exists", [&] { EXPECT_TRUE(storage.exists("control.ini")); }},
      {"list", [&] { storage.list(); }},
      {"rename", [&] { EXPECT_TRUE(storage.rename("otro", "otro2")); }},
  };
  for (const auto& [what, use] : uses) {
    SCOPED_TRACE(what);
    storage.holdWrites();
    ASSERT_TRUE(storage.writeAtomic("control.ini", {5}));
    use();
    EXPECT_EQ(onDisk("control.ini"), std::vector<uint8_t>{5});
    // Puts back a value other than 5, so the next round cannot pass on bytes left by this one.
    ASSERT_TRUE(storage.writeAtomic("control.ini", {1}));
    EXPECT_TRUE(storage.releaseWrites());
  }
}

TEST(FileStorage, AHeldWriteLostToACrashLeavesTheOldFileAndOneThatCannotLandSaysSo) {
  test::TempDir dir;
  tk::FileStorage storage(dir.str(), /*sync=*/false);
  ASSERT_TRUE(storage.writeAtomic("control.ini", {1}));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Its own storage, so what it holds dies with the child and the parent's storage knows nothing
    // of it.
    tk::FileStorage held(dir.str(), /*sync=*/false);
    held.holdWrites();
    _exit(held.writeAtomic("control.ini", {2}) ? 0 : 1);  // gone before the first frame
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Status 0 confirms that the held write was accepted, so the old value read next is due to the
  // missing release and not to a refused write.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(storage.read("control.ini"), std::vector<uint8_t>{1});

  // The place taken by a folder meanwhile: the write cannot land, and nothing is left over.
  storage.holdWrites();
  ASSERT_TRUE(storage.writeAtomic("tapado", {3}));
  // A file cannot be renamed onto a folder, so the write accepted just above fails at the release,
  // which must report it and leave the folder alone.
  fs::create_directories(dir.path() / "tapado" / "dentro");
  EXPECT_FALSE(storage.releaseWrites());
  EXPECT_TRUE(fs::is_directory(dir.path() / "tapado" / "dentro"));
  // A held write already has its bytes in a temporary file, which is why the child left one
  // behind. The write that failed in this process must have removed its own, or the count would be
  // 2.
  size_t temporaries = 0;
  for (const auto& e : fs::directory_iterator(dir.path()))
    temporaries += tk::FileStorage::isTemporary(e.path().filename().string());
  EXPECT_EQ(temporaries, 1u) << "the killed writer's, which the next lock holder clears";
}

}  // namespace
}  // namespace tronkel
