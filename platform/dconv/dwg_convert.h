// dconv's DWG road (LibreDWG under Node.js) and the look at a source's head
// that tells a DWG from a DXF.
#pragma once

#include <string>

#include "RkDxfEngine.h"

// The first bytes of `source` (an engine path); false with the cause when
// it cannot be read.
bool readHead(const char* source, std::string& head, std::string& cause);
// Converts the DWG `source` into the DXF work file `work`; dconv's exit code
// (0 written, 1 not read, 3 not written, 255 protected by a password), with
// a line on standard error naming the source and the cause on failure.
int convertDwg(const char* source, const char* work, const rk::dxf::DwgHead& head);
