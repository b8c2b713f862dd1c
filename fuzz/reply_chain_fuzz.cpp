// The game's reading of a server reply: body → hex → RC4 → Base64 → message → date. The first
// byte picks the layer the rest enters at, so the inner layers are reached directly too and not
// only through a cipher the mutator cannot see through.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "net/base64.h"
#include "net/crypto_base.h"
#include "net/date_time_forms.h"
#include "net/message_envelope.h"
#include "net/message_wire.h"
#include "net/php_message_script.h"
#include "net/proto/MessageData.pb.h"

namespace {

const char* const kLocales[] = {"", "en-US", "en-GB", "de-DE", "fr-FR", "ja-JP", "zh-CN"};

// A date that reads must write and read back to the same time in its own locale.
void ReadDate(const std::string& text) {
  for (const char* name : kLocales) {
    const RegionalDateFormat forms = *RegionalDateFormat::ForLocale(name);
    const std::optional<LocalDateTime> parsed = forms.ParseLenient(text);
    if (!parsed) continue;
    const std::string general = forms.FormatGeneral(*parsed);
    const std::optional<LocalDateTime> again = forms.ParseLenient(general);
    if (!again || date::floor<std::chrono::seconds>(*again) != date::floor<std::chrono::seconds>(*parsed)) abort();
    (void)FormatInvariant(*parsed);
  }
}

void ReadMessage(const Bytes& bytes) {
  protobuf::Login login;
  if (ParseMessage(bytes, login)) {
    ReadDate(login.firstlogintime());
    (void)SerializeMessage(login);
  }
  protobuf::SendEvent event;
  if (ParseMessage(bytes, event)) (void)SerializeMessage(event);
}

void ReadBase64(std::string_view text) {
  if (const std::optional<Bytes> bytes = Base64Decode(text)) {
    if (Base64Encode(*bytes).size() != (bytes->size() + 2) / 3 * 4) abort();
    ReadMessage(*bytes);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::Configure(engine::log::Level::Error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0:  // the reply body as it comes over HTTP
      if (const std::optional<Bytes> bytes = PhpMessageScript::DeSerialize(rest)) ReadMessage(*bytes);
      break;
    case 1:  // the deciphered text
      ReadBase64(rest);
      break;
    case 2:  // the message bytes
      ReadMessage(Bytes(rest.begin(), rest.end()));
      break;
    default:  // the login's date text
      ReadDate(rest);
      break;
  }
  return 0;
}
