// The library's process-wide parameter records and flags: the current
// record, the file list's record, the work copies of the three dialog
// levels, the version flag of the last text parsed and the flag that is set
// while a parameter file is read. Single-threaded like the whole system.
#include "prm_internal.h"

DxfCvPrm DxfCurPrm{};
DxfCvPrm DxfListPrm{};

namespace rk::prm {

DxfCvPrm DxfDlgPrm{};
DxfCvPrm DxfSubDlgPrm{};
DxfCvPrm DxfTermDlgPrm{};

namespace {
bool gVersionFlag = false;  // cleared when the library is loaded
int gReadingDepth = 0;      // reads in progress (one at a time in practice)
}  // namespace

bool versionFlag() { return gVersionFlag; }
void setVersionFlag(bool present) { gVersionFlag = present; }

bool readingFlag() { return gReadingDepth > 0; }
ReadingScope::ReadingScope() { ++gReadingDepth; }
ReadingScope::~ReadingScope() { --gReadingDepth; }

}  // namespace rk::prm
