// Forms and query strings as clients encode them.
#include <gtest/gtest.h>

#include "server/form_decoding.h"

namespace {

// An escape needs two hex digits of either case. Anything else, such as a lone % at the end, stays
// as it came, and + turns into a space only when the caller asks.
TEST(FormDecodingTest, DecodesPercentAndPlus) {
  struct Case {
    const char* in;
    bool plusIsSpace;
    const char* out;
  };
  for (const Case& c : {Case{"a%20b", true, "a b"}, Case{"a+b", true, "a b"}, Case{"a+b", false, "a+b"},
                        Case{"%C3%a9", true, "\xC3\xA9"}, Case{"100%", true, "100%"}, Case{"%4", true, "%4"},
                        Case{"%zz", true, "%zz"}, Case{"%0A", false, "\n"}, Case{"", true, ""}})
    EXPECT_EQ(DecodePercent(c.in, c.plusIsSpace), c.out) << c.in;
}

TEST(FormDecodingTest, SplitsFieldsKeepingEmptyValuesAndOrder) {
  httplib::Params params;
  // The empty piece in && and the nameless =lost are dropped, flag without = gets an empty value,
  // and k=v=w splits at its first = only.
  ParseForm("playerID=&messageID=2001&messageData=AB%3D&&=lost&flag&k=v=w&k=2", params);
  const std::multimap<std::string, std::string> expected = {
      {"playerID", ""}, {"messageID", "2001"}, {"messageData", "AB="}, {"flag", ""}, {"k", "v=w"}, {"k", "2"}};
  EXPECT_EQ(params, expected);
  EXPECT_EQ(params.lower_bound("k")->second, "v=w");  // the first of repeated fields comes first
}

}  // namespace
