// The message envelope: serialize, Base64, RC4 as upper-case hex, and back.
#include <gtest/gtest.h>

#include "net/base64.h"
#include "net/crypto_base.h"
#include "net/message_envelope.h"
#include "net/message_wire.h"
#include "net/php_message_script.h"
#include "net/proto/MessageData.pb.h"
#include "net/static_helper.h"

namespace {

// Rebuilds envelopes from SerializeMessage, Base64Encode and rc4_crypt and compares them with
// SealEnvelope's output, so a mistake shared by sealing and opening would still show. OpenEnvelope
// yields the serialized bytes or no value; making a message of them is left to ParseMessage. The
// key is an argument throughout, except in PhpMessageScript, which takes it from process-wide
// state.
const std::string kKey = "K4827_tavro_secretwork";

// The fields are fixed, so separate calls serialize to equal bytes and can be compared with each
// other.
protobuf::Login SampleLogin() {
  protobuf::Login login;
  login.set_appid("com.gym.idle");
  login.set_version("1.0.0");
  login.set_clientid("1b4e28ba-2fa1-11d2-883f-0016d3cca427");
  login.set_firstlogintime("03/07/2024 17:05:09");
  return login;
}

TEST(EnvelopeTest, IsRc4HexOfTheBase64OfTheBytes) {
  const protobuf::Login login = SampleLogin();
  const std::string base64 = Base64Encode(SerializeMessage(login));
  const std::string envelope = SealEnvelope(login, kKey);
  EXPECT_EQ(envelope, CryptoBase::Instance().rc4_crypt(kKey, base64));
  // Base64 is plain ASCII, and each character becomes two hex digits: 100 characters give an
  // envelope of 200.
  EXPECT_EQ(envelope.size(), 2 * base64.size());
  EXPECT_EQ(envelope.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(OpenEnvelope(envelope, kKey), SerializeMessage(login));
}

TEST(EnvelopeTest, KeysTakenInTurnEachSealAndOpenAsOnTheirOwn) {
  // The key schedule is kept between calls; a change of key must take a fresh one every time.
  const protobuf::Login login = SampleLogin();
  const std::string base64 = Base64Encode(SerializeMessage(login));
  // kKey returns after another key to catch a schedule left over from the key before. "k" and "k2"
  // share a beginning, so comparing only part of the key would also be caught.
  for (const std::string& key : {kKey, std::string("another key"), kKey, std::string("k"), std::string("k2")}) {
    const std::string envelope = SealEnvelope(login, key);
    EXPECT_EQ(envelope, CryptoBase::Instance().rc4_crypt(key, base64)) << key;
    EXPECT_EQ(OpenEnvelope(envelope, key), SerializeMessage(login)) << key;
  }
  EXPECT_NE(OpenEnvelope(SealEnvelope(login, kKey), "another key"), SerializeMessage(login));
}

TEST(EnvelopeTest, TheEmptyMessageSealsToTheEmptyText) {
  // With no field set, protobuf serializes to zero bytes, which leaves nothing to encode or
  // encipher. The empty message therefore does not survive a round trip.
  EXPECT_EQ(SealEnvelope(protobuf::Login(), kKey), "");
  EXPECT_EQ(OpenEnvelope("", kKey), std::nullopt);  // and no reply may be empty
}

TEST(EnvelopeTest, OpeningFailsForWhatIsNoEnvelope) {
  const std::string good = SealEnvelope(SampleLogin(), kKey);
  std::string lower = good;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  struct Case {
    std::string text;
    const char* why;
  };
  // Each text breaks one step of opening. "G0" adds two characters, so the length stays even and
  // only the digit check can refuse it.
  const Case cases[] = {
      {lower, "lower-case hex"},
      {good.substr(1), "odd length"},
      {good + "G0", "a character that is no hex digit"},
      {CryptoBase::Instance().rc4_crypt(kKey, "not base64!"), "deciphers to text that is not Base64"},
      {SealEnvelope(SampleLogin(), "another key"), "another key"},
  };
  for (const Case& c : cases) EXPECT_EQ(OpenEnvelope(c.text, kKey), std::nullopt) << c.why;
}

TEST(EnvelopeTest, BytesThatAreNoMessageStillOpen) {
  // Valid Base64 of bytes that do not parse: the envelope opens; parsing is the reader's job.
  const Bytes garbage = {0x0A, 0x7F, 0x01};
  const std::string envelope = CryptoBase::Instance().rc4_crypt(kKey, Base64Encode(garbage));
  EXPECT_EQ(OpenEnvelope(envelope, kKey), garbage);
  protobuf::Login login;
  // 0x0A announces field 1 with a length, and 0x7F promises 127 bytes where only one follows, so
  // parsing fails.
  EXPECT_FALSE(ParseMessage(garbage, login));
}

TEST(EnvelopeTest, TransportUsesTheConfiguredKey) {
  // A copy, not a reference: rc4pwd() hands out the shared string itself, which the next line
  // overwrites.
  const std::string saved = SecurityHelper::StaticHelper::rc4pwd();
  SecurityHelper::StaticHelper::rc4pwd() = "other";
  EXPECT_EQ(PhpMessageScript::SerializePB(SampleLogin()), SealEnvelope(SampleLogin(), "other"));
  EXPECT_EQ(PhpMessageScript::DeSerialize(SealEnvelope(SampleLogin(), "other")), SerializeMessage(SampleLogin()));
  // Later tests in this process would otherwise run with "other" as their key.
  SecurityHelper::StaticHelper::rc4pwd() = saved;
}

TEST(EnvelopeTest, MessageTypeNamesForTheLog) {
  using SecurityHelper::PHPMessageTypeName;
  EXPECT_EQ(PHPMessageTypeName(2001), "LOGINDATA");
  EXPECT_EQ(PHPMessageTypeName(2002), "SENDEVENT");
  EXPECT_EQ(PHPMessageTypeName(1000), "None");
  EXPECT_EQ(PHPMessageTypeName(1012), "VerifyGoogleFACode");
  // A number without a name comes back as its decimal digits.
  EXPECT_EQ(PHPMessageTypeName(1999), "1999");
  EXPECT_EQ(SecurityHelper::MessageEndpoint("http://h:1"), "http://h:1/api/sendMessage");
  // A trailing slash on the base address must not double the one before "api".
  EXPECT_EQ(SecurityHelper::MessageEndpoint("http://h:1/"), "http://h:1/api/sendMessage");
}

}  // namespace
