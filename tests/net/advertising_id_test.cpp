// The per-installation advertising identifier.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "net/advertising_id.h"
#include "net_test_support.h"

namespace {

using net_test::TempDir;

// Exercises ReadOrCreateAdvertisingId against real files in a temporary directory and checks the
// form of random ids. Each ReadOrCreate test passes a maker callback whose use is part of the
// check: one counts its calls, one fails the test if it runs, one returns a fixed text. Write
// plants content in binary mode, so line endings reach the disk exactly as a case spells them.
void Write(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// xxxxxxxx-xxxx-4xxx-Yxxx-xxxxxxxxxxxx in lower-case hex, Y one of 8, 9, a, b. Checked by hand:
// std::regex draws a false -Wmaybe-uninitialized from GCC 12 at -O2.
bool IsVersion4Uuid(const std::string& text) {
  const std::string form = "hhhhhhhh-hhhh-4hhh-Yhhh-hhhhhhhhhhhh";
  if (text.size() != form.size()) return false;
  const std::string hex = "0123456789abcdef";
  for (size_t i = 0; i < form.size(); ++i) {
    const char c = text[i];
    // The form drives the check: 'h' takes any lower-case hex digit, 'Y' one of four, and the
    // rest, the hyphens and the '4' at index 14, must match themselves. The size test above keeps
    // text[i] in range.
    if (form[i] == 'h' ? hex.find(c) == std::string::npos
                       : form[i] == 'Y' ? std::string("89ab").find(c) == std::string::npos : c != form[i])
      return false;
  }
  return true;
}

TEST(AdvertisingIdTest, MadeOnceAndReportedAlike) {
  TempDir dir;
  const std::string path = (dir.path() / "advertising_id").string();
  int made = 0;
  auto make = [&] {
    ++made;
    return std::string("id-") + std::to_string(made);
  };
  // A second call of the maker would give "id-2", so "id-1" twice shows that the second answer
  // came from the file.
  EXPECT_EQ(ReadOrCreateAdvertisingId(path, make), "id-1");
  EXPECT_EQ(ReadOrCreateAdvertisingId(path, make), "id-1");
  EXPECT_EQ(made, 1);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(AdvertisingIdTest, WhatTheFileHoldsDecides) {
  TempDir dir;
  const auto path = dir.path() / "advertising_id";
  auto never = []() -> std::string {
    ADD_FAILURE() << "an existing file must not be replaced";
    return "x";
  };
  struct Case {
    std::string content;
    const char* expected;
  };
  const Case cases[] = {
      {"abc\n", "abc"},
      {"abc", "abc"},
      {"abc\r\n", "abc"},
      {"", "none"},
      {"\n", "none"},
      {"a\x01z", "DEFAULT"},       // not printable
      {"\xC3\xA9t\xC3\xA9", "DEFAULT"},
  };
  // Opening the stream truncates the file, so nothing of the previous case's content is left
  // behind.
  for (const Case& c : cases) {
    Write(path, c.content);
    EXPECT_EQ(ReadOrCreateAdvertisingId(path.string(), never), c.expected);
  }
}

TEST(AdvertisingIdTest, DefaultWhenItCannotBeKept) {
  TempDir dir;
  auto make = [] { return std::string("fresh"); };
  EXPECT_EQ(ReadOrCreateAdvertisingId("", make), "DEFAULT");
  // The parent directory does not exist and must not be assumed: an id that cannot be stored is
  // not handed out, so "fresh" must not appear.
  EXPECT_EQ(ReadOrCreateAdvertisingId((dir.path() / "missing-dir" / "id").string(), make), "DEFAULT");
  std::filesystem::create_directory(dir.path() / "a-directory");
  EXPECT_EQ(ReadOrCreateAdvertisingId((dir.path() / "a-directory").string(), make), "DEFAULT");
}

TEST(AdvertisingIdTest, RandomIdsHaveTheUsualFormAndDiffer) {
  const std::string a = MakeRandomAdvertisingId();
  const std::string b = MakeRandomAdvertisingId();
  EXPECT_TRUE(IsVersion4Uuid(a)) << a;
  EXPECT_NE(a, b);
}

}  // namespace
