// Placeholder until the settings store lands: every read gives the fallback.
#include "platform_internal.h"

namespace rk {
std::string settingsGet(std::string_view, std::string_view, std::string_view fallback) { return std::string(fallback); }
bool settingsSet(std::string_view, std::string_view, std::string_view) { return false; }
}  // namespace rk
