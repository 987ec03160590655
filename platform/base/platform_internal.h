// What the files of platform/base share among themselves and with the
// stand-in libraries of platform/ (not part of the engine's interface).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "RkWin.h"

namespace rk {

// Copies text with its zero into buffer; 0 (nothing written) when it does not fit.
RK_PLAT_API_CPP int copyOut(const std::string& text, char* buffer, size_t size);

// Folders as engine paths without a closing separator.
RK_PLAT_API_CPP std::string programFolder();
RK_PLAT_API_CPP std::string confFolder();
RK_PLAT_API_CPP std::string tempFolder();
RK_PLAT_API_CPP std::string settingsFolder();

// The settings store (one INI file in the settings folder), by section and
// key; settingsFind tells a missing key from a stored text.
RK_PLAT_API_CPP std::optional<std::string> settingsFind(std::string_view section, std::string_view key);
RK_PLAT_API_CPP std::string settingsGet(std::string_view section, std::string_view key, std::string_view fallback);
RK_PLAT_API_CPP bool settingsSet(std::string_view section, std::string_view key, std::string_view value);

}  // namespace rk
