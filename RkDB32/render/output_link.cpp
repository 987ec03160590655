// The link to the output services: plot and print calls reach the job, the
// plot parameters and the devices through the services' exports.
#include "render/output_link.h"

#include "RkSrvc32/output.h"

namespace rkvgdi {

HDC outStartDraw() { return tvsOutPlotStartDraw(); }
int outEndDraw(HDC dc) { return tvsOutPlotEndDraw(dc); }
int outCheckTrueType() { return sysOutCheckTrueType(); }
int outCheckFrameSize(double w, double h, double s) { return sysOutCheckFrameSize(w, h, s); }
int outGetParam(Vector* o, double* s, double* a) { return tvsOutPlotGetParam(o, s, a); }
int outSetParam(const Vector* o, double s, double a) { return tvsOutPlotSetParam(o, s, a); }
int outConvCoord(const Vector* l, POINT* d) { return tvsOutPlotConvCoord(l, d); }
int outConvCoordNoAdjust(const Vector* l, POINT* d) { return tvsOutPlotConvCoordNoAdjust(l, d); }
int outGetDevSize(int32_t* w, int32_t* h) {
  int32_t size[2] = {0, 0};
  if (!tvsOutPlotGetDevSize(size)) return 0;
  *w = size[0];
  *h = size[1];
  return 1;
}
int outGetPaperSize(double out[2]) { return tvsOutPlotGetPaperSize(out); }
int outGetRatio(double* out) { return tvsOutPlotGetRatio(out); }
int outGetNumColor(int kind) { return sysOutGetNumColor(kind); }
int outGetTrueTypeCaps(int kind) { return sysOutGetTTCaps(kind); }
int outUserAbort() { return sysOutUserAbort(); }

}  // namespace rkvgdi
