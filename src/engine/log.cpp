#include "engine/log.h"
namespace engine::log {
void Debug(std::string_view t) { spdlog::debug("{}", t); }
void Info(std::string_view t) { spdlog::info("{}", t); }
void Warn(std::string_view t) { spdlog::warn("{}", t); }
void Error(std::string_view t) { spdlog::error("{}", t); }
}  // namespace engine::log
