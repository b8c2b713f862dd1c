#pragma once
// The advertising identifier of this platform: a random identifier made once per installation
// and kept in a file of the data directory, so every later start reports the same one.
#include <functional>
#include <string>

// "DEFAULT" stands for "no identifier available", "none" for "the identifier is empty".
inline constexpr const char* kNoAdvertisingId = "DEFAULT";
inline constexpr const char* kEmptyAdvertisingId = "none";

// The identifier kept at path. A missing file is created with makeId() first (written whole,
// then renamed into place, so a crash never leaves half an id). Gives "DEFAULT" when the file
// cannot be read or created or holds anything but printable ASCII, "none" when it is empty.
std::string ReadOrCreateAdvertisingId(const std::string& path, const std::function<std::string()>& makeId);

// A fresh random identifier in the usual 8-4-4-4-12 hex form. It comes from the operating
// system's entropy, not from the game's seeded generator: two installations started with the
// same seed must still get different identifiers.
std::string MakeRandomAdvertisingId();
