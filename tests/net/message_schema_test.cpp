// The wire form of the four messages, byte by byte.
#include <gtest/gtest.h>

#include <google/protobuf/util/message_differencer.h>

#include <functional>
#include <memory>

#include "net/message_wire.h"
#include "net/proto/MessageData.pb.h"

namespace {

// Builds messages through their setters and compares the serialized bytes with tables written by
// hand, so a changed field number or type in the schema shows up as a failure. Further tests go
// the other way, from bytes to messages, and cover unknown fields, malformed input, merging,
// comparison and the layout of the schema file. SerializeMessage and ParseMessage are the
// functions under test; Hex only turns int lists into Bytes, which spares the tables a cast per
// value.
Bytes Hex(std::initializer_list<int> bytes) {
  Bytes out;
  for (int b : bytes) out.push_back(static_cast<uint8_t>(b));
  return out;
}

// Holds a builder instead of a message, so each case starts from a fresh one; the base class
// pointer lets one table mix message types.
struct WireCase {
  const char* name;
  std::function<std::unique_ptr<google::protobuf::Message>()> build;
  Bytes expected;
};

// Starts from default values, so only what the setter touches can appear in the bytes.
std::unique_ptr<google::protobuf::Message> LoginWith(std::function<void(protobuf::Login&)> set) {
  auto m = std::make_unique<protobuf::Login>();
  set(*m);
  return m;
}
std::unique_ptr<google::protobuf::Message> EventWith(std::function<void(protobuf::SendEvent&)> set) {
  auto m = std::make_unique<protobuf::SendEvent>();
  set(*m);
  return m;
}

TEST(MessageSchemaTest, SerializesToTheTabledBytes) {
  // A tag is field number * 8 + wire type: 0x0A is field 1 as a length-prefixed text, 0x30 field 6
  // as a varint, 0x3D field 7 as four little-endian bytes (0.5f is 00 00 00 3F). Varints carry
  // seven bits per byte, lowest first: 300 is 2 * 128 + 44, so 0xAC (44 with the high bit) and
  // 0x02. A negative int32 is widened to 64 bits, hence ten bytes for -1.
  const WireCase cases[] = {
      {"fresh Login", [] { return std::make_unique<protobuf::Login>(); }, {}},
      {"fresh SendEvent", [] { return std::make_unique<protobuf::SendEvent>(); }, {}},
      {"fresh GameData", [] { return std::make_unique<protobuf::GameData>(); }, {}},
      {"fresh ItemData", [] { return std::make_unique<protobuf::ItemData>(); }, {}},
      {"Login appId a", [] { return LoginWith([](auto& m) { m.set_appid("a"); }); }, Hex({0x0A, 0x01, 0x61})},
      {"Login appId a, difficulty 1",
       [] { return LoginWith([](auto& m) { m.set_difficulty(1); m.set_appid("a"); }); },
       Hex({0x0A, 0x01, 0x61, 0x30, 0x01})},
      {"Login difRatio 0.5", [] { return LoginWith([](auto& m) { m.set_difratio(0.5f); }); },
       Hex({0x3D, 0x00, 0x00, 0x00, 0x3F})},
      {"Login difRatio -0.0 is not written", [] { return LoginWith([](auto& m) { m.set_difratio(-0.0f); }); }, {}},
      {"Login difRatio 0.0 is not written", [] { return LoginWith([](auto& m) { m.set_difratio(0.0f); }); }, {}},
      {"Login every field in number order",
       [] {
         // The setters run from field 7 down to field 1, so the ascending output cannot come from
         // the order of the calls.
         return LoginWith([](auto& m) {
           m.set_difratio(1.0f), m.set_difficulty(2), m.set_err(3), m.set_firstlogintime("t");
           m.set_clientid("c"), m.set_version("v"), m.set_appid("a");
         });
       },
       Hex({0x0A, 1, 'a', 0x12, 1, 'v', 0x1A, 1, 'c', 0x22, 1, 't', 0x28, 3, 0x30, 2, 0x3D, 0, 0, 0x80, 0x3F})},
      {"SendEvent name x, status 1, set status first",
       [] { return EventWith([](auto& m) { m.set_eventstatus(1); m.set_eventname("x"); }); },
       Hex({0x0A, 0x01, 0x78, 0x10, 0x01})},
      {"SendEvent err -1 takes ten bytes", [] { return EventWith([](auto& m) { m.set_err(-1); }); },
       Hex({0x18, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
      {"SendEvent tags of 4 to 6",
       [] { return EventWith([](auto& m) { m.set_clientid("c"), m.set_version("v"), m.set_appid("a"); }); },
       Hex({0x22, 1, 'a', 0x2A, 1, 'v', 0x32, 1, 'c'})},
      {"SendEvent int32 300 as a two-byte varint", [] { return EventWith([](auto& m) { m.set_eventstatus(300); }); },
       Hex({0x10, 0xAC, 0x02})},
      {"Login a UTF-8 text counts bytes",
       [] { return LoginWith([](auto& m) { m.set_appid("\xC3\xA9"); }); }, Hex({0x0A, 0x02, 0xC3, 0xA9})},
      {"GameData lists keep their order, each element a record",
       [] {
         auto m = std::make_unique<protobuf::GameData>();
         m->set_playerlv(1);
         auto* a = m->add_itemnormallist();
         a->set_itemlv(2);
         auto* b = m->add_itemnormallist();
         b->set_itemcount(3);
         // An element with only default values is still written, as tag 0x3A and length 0; leaving
         // it out would change the length of the list.
         m->add_itemrunlist();
         return std::unique_ptr<google::protobuf::Message>(std::move(m));
       },
       Hex({0x18, 0x01, 0x32, 0x02, 0x08, 0x02, 0x32, 0x02, 0x10, 0x03, 0x3A, 0x00})},
  };
  for (const WireCase& c : cases) {
    // Made inside the loop, so no state carries over from one case to the next.
    auto message = c.build();
    EXPECT_EQ(SerializeMessage(*message), c.expected) << c.name;
  }
}

TEST(MessageSchemaTest, UnknownFieldsAreKeptAndWrittenAfterTheKnownOnes) {
  // Field 9 (varint 7), then appId "a": parsed and written again, field 9 comes after appId.
  const Bytes input = Hex({0x48, 0x07, 0x0A, 0x01, 0x61});
  protobuf::Login login;
  ASSERT_TRUE(ParseMessage(input, login));
  EXPECT_EQ(login.appid(), "a");
  // 0x48 is 9 * 8 + 0, field 9 as a varint. The schema has no such field, yet its bytes survive,
  // so data from a newer schema is not lost on the way through.
  EXPECT_EQ(SerializeMessage(login), Hex({0x0A, 0x01, 0x61, 0x48, 0x07}));

  protobuf::Login copy;
  copy.CopyFrom(login);
  EXPECT_EQ(SerializeMessage(copy), SerializeMessage(login));
  protobuf::Login merged;
  // Merging carries unknown fields along as well, not just a full copy.
  merged.MergeFrom(login);
  EXPECT_EQ(SerializeMessage(merged), SerializeMessage(login));
}

TEST(MessageSchemaTest, MalformedBytesFailAndLeaveNoPartialMessage) {
  const Bytes cases[] = {
      Hex({0x0A, 0x05, 0x61}),        // a text longer than what follows
      Hex({0x28}),                    // a tag without its value
      Hex({0x0A, 0x02, 0xFF, 0xFE}),  // a text that is not UTF-8
      Hex({0x07}),                    // wire type 7 does not exist
      Hex({0x00, 0x01}),              // field number 0
  };
  for (const Bytes& bytes : cases) {
    protobuf::Login login;
    // Set beforehand so that the test sees a failed parse clear old content too; the message comes
    // back empty, neither half-filled nor unchanged.
    login.set_appid("before");
    EXPECT_FALSE(ParseMessage(bytes, login));
    EXPECT_EQ(SerializeMessage(login), Bytes{});
  }
}

TEST(MessageSchemaTest, MergeOverwritesSetScalarsAndAppendsLists) {
  protobuf::GameData a, b;
  // Set in a only, to see whether b's unset value touches it.
  a.set_appid("a"), a.set_diamond(5);
  a.add_itemnormallist()->set_itemlv(1);
  b.set_appid("b");
  b.add_itemnormallist()->set_itemlv(2);
  // Fields at their default count as unset here, so a merge cannot set a number back to 0.
  a.MergeFrom(b);
  EXPECT_EQ(a.appid(), "b");
  EXPECT_EQ(a.diamond(), 5);  // b's default 0 does not overwrite
  ASSERT_EQ(a.itemnormallist_size(), 2);
  EXPECT_EQ(a.itemnormallist(1).itemlv(), 2);

  // From bytes: the last scalar wins, repeated fields append.
  protobuf::Login login;
  // Tag 0x30 (difficulty) appears twice, with 1 and then 2. MergeFromString does not clear the
  // message first, unlike a parse.
  ASSERT_TRUE(login.MergeFromString(std::string("\x30\x01\x30\x02", 4)));
  EXPECT_EQ(login.difficulty(), 2);
}

TEST(MessageSchemaTest, ListsInAnotherOrderAreNotEqual) {
  protobuf::GameData a, b;
  a.add_itemrunlist()->set_itemlv(1);
  a.add_itemrunlist()->set_itemlv(2);
  b.add_itemrunlist()->set_itemlv(2);
  b.add_itemrunlist()->set_itemlv(1);
  // The same elements in a different order count as different, so list order is part of the data.
  EXPECT_FALSE(google::protobuf::util::MessageDifferencer::Equals(a, b));
  protobuf::GameData c(a);  // a deep copy
  // Changes the copy only; if the elements were shared, the check on a below would read 9.
  c.mutable_itemrunlist(0)->set_itemlv(9);
  EXPECT_EQ(a.itemrunlist(0).itemlv(), 1);
  EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(a, protobuf::GameData(a)));
}

TEST(MessageSchemaTest, TheSchemaFileListsTheMessagesInDeclarationOrder) {
  const auto* file = protobuf::Login::descriptor()->file();
  EXPECT_EQ(file->package(), "protobuf");
  // Index and count follow the schema file, so adding, removing or moving a message there fails
  // this test.
  ASSERT_EQ(file->message_type_count(), 4);
  EXPECT_EQ(protobuf::Login::descriptor()->index(), 0);
  EXPECT_EQ(protobuf::SendEvent::descriptor()->index(), 1);
  EXPECT_EQ(protobuf::GameData::descriptor()->index(), 2);
  EXPECT_EQ(protobuf::ItemData::descriptor()->index(), 3);
  EXPECT_EQ(protobuf::Login::descriptor()->full_name(), "protobuf.Login");
  EXPECT_EQ(file->enum_type_count(), 0);
  EXPECT_EQ(file->service_count(), 0);
}

}  // namespace
