// SPDX-License-Identifier: MIT
#include "platform/crypto.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Hashes each text whole and again as a list of pieces, expecting one digest. The 56-byte text is
// the shortest kind whose padding and length spill into a second 64-byte block.
TEST(Crypto, Sha1OfKnownTexts) {
  struct Case {
    std::string bytes, hex;
  } cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tk::sha1Hex(c.bytes), c.hex) << c.bytes.substr(0, 20);
    // In pieces, with an empty one among them, the digest is that of the pieces joined.
    std::string_view all(c.bytes);
    // For "abc" the cut is 1, giving "a", "" and "bc"; for the empty text all three pieces are
    // empty.
    size_t cut = all.size() / 3;
    EXPECT_EQ(tk::sha1Hex({all.substr(0, cut), std::string_view(), all.substr(cut)}), c.hex)
        << c.bytes.substr(0, 20);
  }
}

TEST(Crypto, Base64EncodesAndDecodesTheStandardVectors) {
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xC3\x91", "w5E="},
      {"\xFB\xFF\xBF", "+/+/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tk::base64Encode(c.bytes), c.text);
    EXPECT_EQ(tk::base64Decode(c.text), c.bytes) << c.text;
  }
  // Covers zero and the bytes above 127; 256 is 85 groups of three plus one byte, so the encoded
  // text ends in padding.
  std::string every;
  for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
  EXPECT_EQ(tk::base64Decode(tk::base64Encode(every)), every);
}

TEST(Crypto, Base64DecodeTakesMissingPaddingAndRefusesBadText) {
  EXPECT_EQ(tk::base64Decode("Zg"), "f");
  EXPECT_EQ(tk::base64Decode("Zm8"), "fo");
  EXPECT_EQ(tk::base64Decode("Zm9vYmE"), "fooba");
  // A lone last character carries only 6 bits, too few for a byte. Padding may be absent but not
  // partial: "Zg" decodes, "Zg=" does not.
  for (const char* bad : {"Z", "Zm9vY", "Zm9v!", "Zm=v", "Zg===", "Zg=", " Zm9v", "Zm9v\n", "=="})
    EXPECT_EQ(tk::base64Decode(bad), std::nullopt) << bad;
}

}  // namespace
