// What the parameter-table and property data files share: the message
// boxes their loads and saves show (a catalogue text with a path put in,
// beeped, captioned as a warning) and the temporary file a save writes in
// the target's folder before it takes the target's place.
#pragma once

#include "RkMsgId.h"

namespace rkparam {

// Message `id` with the path in place of its %s.
void showPathMessage(MsgId id, const char* path);
// Message `id` as it stands.
void showMessage(MsgId id);
// The file `name` in the folder of `path` into `out` (kRkPathSize bytes):
// a root or an empty folder text takes the name at once, any other folder
// with a backslash; false when the folder cannot be taken or the result is
// too long.
bool temporaryPathFor(const char* path, const char* name, char* out);

}  // namespace rkparam
