// The message catalogue inside RkSrvc32: the module's string table of every
// numbered text and the module instance that holds it (and the box's dialog
// templates). Registered when the library is loaded.
#pragma once

#include <cstdint>

#include "RkWin.h"

namespace msg {

// The instance of RkSrvc32, kept from process attach.
HINSTANCE moduleInstance();
// Registers the catalogue's texts (code page 932) under the module.
void registerCatalogue(HMODULE module);
// The text of the id into the buffer, cut to it; its length, 0 for none.
int loadCatalogueText(uint16_t id, char* buffer, int size);

}  // namespace msg
