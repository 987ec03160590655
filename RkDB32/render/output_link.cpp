// The link to the output services: one table of their calls, empty until a
// job is set, so that plot and print calls find no job and do not open.
#include "render/output_link.h"

namespace rkvgdi {

namespace {

int (*g_userAbort)(void) = nullptr;
int (*g_trueTypeCaps)(int) = nullptr;

RkOutputJob& job() {
  static RkOutputJob j{};
  return j;
}

}  // namespace

HDC outStartDraw() { return job().startDraw ? job().startDraw() : nullptr; }
int outEndDraw(HDC dc) { return job().endDraw ? job().endDraw(dc) : 0; }
int outCheckTrueType() { return job().checkTrueType ? job().checkTrueType() : 1; }
int outCheckFrameSize(double w, double h, double s) { return job().checkFrameSize ? job().checkFrameSize(w, h, s) : 0; }
int outGetParam(Vector* o, double* s, double* a) { return job().getParam ? job().getParam(o, s, a) : 0; }
int outSetParam(const Vector* o, double s, double a) { return job().setParam ? job().setParam(o, s, a) : 0; }
int outConvCoord(const Vector* l, POINT* d) { return job().convCoord ? job().convCoord(l, d) : 0; }
int outConvCoordNoAdjust(const Vector* l, POINT* d) {
  return job().convCoordNoAdjust ? job().convCoordNoAdjust(l, d) : 0;
}
int outGetDevSize(int32_t* w, int32_t* h) { return job().getDevSize ? job().getDevSize(w, h) : 0; }
int outGetPaperSize(double out[4]) { return job().getPaperSize ? job().getPaperSize(out) : 0; }
int outGetRatio(double* out) { return job().getRatio ? job().getRatio(out) : 0; }
// Without a job the devices are taken as colour devices.
int outGetNumColor(int kind) { return job().getNumColor ? job().getNumColor(kind) : 256; }
// Without an answer of the output settings every device draws TrueType text.
int outGetTrueTypeCaps(int kind) { return g_trueTypeCaps ? g_trueTypeCaps(kind) : 1; }
// Without an abort test nothing can be cancelled.
int outUserAbort() { return g_userAbort ? g_userAbort() : 1; }

}  // namespace rkvgdi

RK_API int rkVgdiSetOutputJob(const RkOutputJob* j) {
  rkvgdi::job() = j ? *j : RkOutputJob{};
  return 1;
}

RK_API int rkVgdiSetOutputAbort(int (*userAbort)(void)) {
  rkvgdi::g_userAbort = userAbort;
  return 1;
}

RK_API int rkVgdiSetOutputTrueTypeCaps(int (*trueTypeCaps)(int kind)) {
  rkvgdi::g_trueTypeCaps = trueTypeCaps;
  return 1;
}
