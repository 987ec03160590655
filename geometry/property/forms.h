// The property forms file's reading inside the library: the enumeration
// with a capacity, for callers that hold a fixed number of forms and must
// refuse a file that lists more rather than drop the rest when they save.
#pragma once

#include <cstddef>

#include "RkEnti32/property.h"

namespace rkprop {

constexpr int kTooManyForms = -1;

// The forms of the file that read, at most `capacity` of them, into
// `forms` (null: every listed name counts, up to `capacity`); the count, or
// kTooManyForms when more forms read than fit.
int readForms(FormRec* forms, size_t capacity, const char* file);

}  // namespace rkprop
