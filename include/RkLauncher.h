// Exports of the launcher program Rakfel: the four settings functions of
// RkRtl32.h under the registry's rules (rkRegKeyQueryString and its
// siblings), and the class registered for a file extension.
#pragma once

#include "RkExport.h"

// The default value of HKEY_CLASSES_ROOT "." + extension into the buffer:
// the bytes read with the zero, 0 when the key or the value is missing or
// the value with its zero does not fit (the buffer then holds "").
RK_API int RegQueryOleServerClassName(const char* extension, char* buffer, int size);
