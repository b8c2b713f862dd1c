#pragma once
// Raw bytes as the server link passes them around (serialized messages, cipher output).
#include <cstdint>
#include <vector>

using Bytes = std::vector<std::uint8_t>;
