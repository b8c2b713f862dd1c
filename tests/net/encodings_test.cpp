// Base64 and the text conversions the envelope relies on.
#include <gtest/gtest.h>

#include "net/base64.h"
#include "net/text_encoding.h"

namespace {

Bytes FromText(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(Base64Test, EncodesTheStandardAlphabetWithPadding) {
  struct Case {
    const char* bytes;
    const char* base64;
  };
  // RFC 4648 section 10.
  const Case cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},       {"foo", "Zm9v"},
                        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Base64Encode(std::string_view(c.bytes)), c.base64);
    EXPECT_EQ(Base64Decode(c.base64), FromText(c.bytes));
  }
  EXPECT_EQ(Base64Encode(Bytes{0xFB, 0xFF}), "+/8=");
  // No line breaks, however long.
  EXPECT_EQ(Base64Encode(std::string(200, 'x')).find('\n'), std::string::npos);
}

TEST(Base64Test, RefusesEverythingThatIsNotStrictBase64) {
  const char* cases[] = {
      "Zg",        // length not a multiple of four
      "Zg=",       //
      "Z===",      // three "="
      "Zg=a",      // "=" inside
      "=Zg=",      //
      "Zm9v\n",    // whitespace
      "Zm 9v",     //
      "Zm9v-_==",  // the URL alphabet
      "Zm9\xC3\xA9",
      "\xEF\xBF\xBDZg=",
  };
  for (const char* text : cases) EXPECT_EQ(Base64Decode(text), std::nullopt) << '"' << text << '"';
}

TEST(TextEncodingTest, Utf8FromBytesReplacesEachInvalidSequence) {
  struct Case {
    std::string bytes;
    std::string expected;
  };
  const std::string r = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"plain", "plain"},
      {"\xC3\xA9", "\xC3\xA9"},
      {"\xFF", r},
      {"a\xC3", "a" + r},               // cut short at the end
      {"\xE2\x82" "A", r + "A"},        // cut short before an ASCII byte
      {"\xC0\xAF", r + r},              // overlong form: two bad bytes
      {"\xED\xA0\x80", r},              // a surrogate written as UTF-8
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8FromBytes(c.bytes), c.expected);
}

TEST(TextEncodingTest, Utf16FromUtf8WritesSurrogatePairs) {
  EXPECT_EQ(Utf16FromUtf8("A\xC3\xA9"), u"A\u00E9");
  EXPECT_EQ(Utf16FromUtf8("\xF0\x9F\x98\x80"), u"\U0001F600");
  EXPECT_EQ(Utf16FromUtf8("\xFF"), u"\uFFFD");
}

}  // namespace
