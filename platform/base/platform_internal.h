// What the files of platform/base share among themselves and with the
// stand-in libraries of platform/ (not part of the engine's interface).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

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
// Makes a folder (native path) and the folders above it; false on failure.
RK_PLAT_API_CPP bool makeFolders(const std::string& nativeFolder);
// Remembers the default a reader of a missing key was given: storing that
// same text later is no change, so settingsSet leaves the store as it is.
RK_PLAT_API_CPP void settingsNoteDefault(std::string_view section, std::string_view key, std::string_view given);

// Aliases of native paths that code page 932 cannot hold (path_aliases.cpp).
// aliasToNative: the native path of an alias (or of a path inside an aliased
// folder); false for any other engine path. aliasOfNative: the alias already
// made for a native path or its folder. aliasFor: a new (or the existing)
// alias. representable: true when the native path converts to code page 932
// and back unchanged (the code page 932 text in `sjis`).
RK_PLAT_API_CPP bool aliasToNative(std::string_view engine, std::string& native);
RK_PLAT_API_CPP bool aliasOfNative(std::string_view native, std::string& engine);
RK_PLAT_API_CPP std::string aliasFor(std::string_view native);
RK_PLAT_API_CPP bool representable(std::string_view native, std::string* sjis);

// The run folder of this process (run_folder.cpp), native paths. runFolder
// makes it on first use in the temporary folder (empty when it cannot be
// made, runFolderError tells why); runFolderIfMade never makes it.
constexpr size_t kRunPathMax = 4096;
constexpr int kOutsideSlots = 8;
constexpr int kRunFolderSlots = 4;
RK_PLAT_API_CPP std::string runFolder();
RK_PLAT_API_CPP std::string runFolderIfMade();
RK_PLAT_API_CPP int runFolderError();
// A named file outside the run folder, recorded in its marker (so that a
// later run removes it, if still that very file, once this one is gone)
// and removed by a signal's clean-up while it is in the making: the slot,
// -1 when it cannot be recorded. forgetOutsideFile ends the making.
RK_PLAT_API_CPP int recordOutsideFile(const std::string& native, dev_t dev, ino_t ino);
RK_PLAT_API_CPP void forgetOutsideFile(int slot);
// Async-signal-safe removal of a folder and everything in it (no link is
// followed); removeTreeAt removes the entry `name` of the open folder `parent`.
RK_PLAT_API_CPP void removeTree(const char* native);
RK_PLAT_API_CPP bool removeTreeAt(int parent, const char* name, int depth);
extern char g_runFolders[kRunFolderSlots][kRunPathMax];
extern char g_outsideFiles[kOutsideSlots][kRunPathMax];
extern volatile pid_t g_runFolderOwner;

}  // namespace rk
