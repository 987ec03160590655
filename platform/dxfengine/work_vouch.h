// A work file's voucher: a small file beside a work file that its writer
// checked pair by pair as it wrote it, naming that very file (device, inode,
// size, time of its last change), so that the engine hands it over without
// scanning its pairs again. Only in the run folder of a live run, which
// holds no user's file: a voucher anywhere else is neither made nor read.
#pragma once

#include <sys/stat.h>

namespace rk::dxf {

// Whether the file `enginePath` lies in the run folder of a live run.
bool inRunFolder(const char* enginePath);

// Puts the voucher beside `enginePath`, for the file as `written` describes
// it; nothing where that lies in no run folder or the voucher cannot be made.
void vouchForWorkFile(const char* enginePath, const struct stat& written);

// Whether a voucher beside `enginePath` names the file as `now` describes
// it; the voucher is taken (gone) either way.
bool takeVoucher(const char* enginePath, const struct stat& now);

}  // namespace rk::dxf
