// The property forms file inside the library: the enumeration with a
// capacity, for callers that hold a fixed number of forms and must refuse a
// file that lists more rather than drop the rest when they save; and the
// path of the forms file in use, which the form editor may switch.
#pragma once

#include <cstddef>

#include "RkEnti32/property.h"

namespace rkprop {

constexpr int kTooManyForms = -1;

// The forms of the file that read, at most `capacity` of them, into
// `forms` (null: every listed name counts, up to `capacity`); the count, or
// kTooManyForms when more forms read than fit.
int readForms(FormRec* forms, size_t capacity, const char* file);

// The forms file path in use (kRkPathSize bytes), taken from the profile
// on first use and kept from then on; the editor's Style command changes it
// in place, and sysPropGetPropFormFile answers what it holds.
char* formFilePath();

}  // namespace rkprop
