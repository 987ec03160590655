// The output file of print-to-file until the browser's common file dialog
// exists: the user names no file, as after a cancelled dialog.
#include "output_dialogs.h"

namespace out {

int askOutputFile() { return 0; }

}  // namespace out
