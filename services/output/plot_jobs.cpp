// The plot job the virtual graphics device draws into: its start on the
// plot device (message 11108 when the document cannot start), its end, the
// change to the next page, and the question whether a device without
// TrueType output may take a drawing with TrueType texts.
#include "RkDB32.h"
#include "RkDB32/font_type.h"
#include "RkKinds.h"
#include "RkMsgId.h"
#include "RkSrvc32/output.h"
#include "RkSys32.h"
#include "output_state.h"

namespace out {

namespace {

constexpr int kFontTypeWindows = 1;
constexpr int kAnswerCancel = 2;
constexpr uint32_t kFlagsOkCancelQuestion = 33;

bool hasText(uint8_t kind) {
  return kind == kEntAtex || (kind >= kEntFirstDimension && kind <= kEntLastDimension) || kind == kEntLtex ||
         kind == kEntBaln || kind == kEntMakr;
}

// 1 when the entity's text is drawn with a Windows font; 0 when not; -1
// when its text cannot be read.
int usesWindowsFont(EntRecord* e) {
  StrAttr text{};
  if (!sysDbGetStrAttr(e, &text)) {
    if (text.text) sysKrnlGlobalFreePtr(text.text);
    return -1;
  }
  char name[260] = "";
  uint8_t type = 0;
  int r = sysFontGetType(text.font, name, &type);
  if (text.text) sysKrnlGlobalFreePtr(text.text);
  return r < 255 && type == kFontTypeWindows ? 1 : 0;
}

}  // namespace

}  // namespace out

using namespace out;

RK_API HDC tvsOutPlotStartDraw(void) {
  OutDeviceRecord* plot = recordOf(kPlot);
  if (!plotSetUp() || state().job.running) return nullptr;
  HWND parent = sysDlgGetParentWindow();
  HDC dc = sysOutCreateDeviceDc(parent, plot, true);
  if (!dc) return nullptr;
  sysOutReadDeviceCaps(dc, plot);
  if (sysOutStartJob(parent, dc, kPlot)) {
    state().job.plotParent = parent;
    return dc;
  }
  warn(kMsgOutputNotReady);
  sysOutReleaseDeviceDc(dc, plot);
  return nullptr;
}

RK_API int tvsOutPlotEndDraw(HDC dc) {
  OutputJobState& job = state().job;
  if (!job.running) return 0;
  endDocument(dc);
  sysOutReleaseDeviceDc(dc, recordOf(kPlot));
  sysOutEndJob();
  return 1;
}

RK_API int sysOutPlotPaperFeed(void) { return tvsOutPrintPaperFeed(state().job.jobDc) ? 1 : 0; }

RK_API int sysOutCheckTrueType(void) {
  if (recordOf(kPlot)->trueTypeCaps) return 1;
  DrawWindowRecord* window = tvsWndGetActiveWindow();
  DrawingId id = window ? tvsDbGetIdFromWnd(reinterpret_cast<HWND>(window)) : 0;
  if (!id) return 1;
  FindHndl find{};
  EntityHndl h{};
  for (int more = tvsEnthGetFirst(id, &find, &h); more; more = tvsEnthGetNext(&find, &h)) {
    EntRecord* e = h.ent;
    if (!e || (e->flags & kEntFlagVirtual) || !hasText(e->kind)) continue;
    int windows = usesWindowsFont(e);
    if (windows < 0) return 1;
    if (windows) return warn(kMsgAskReplaceTrueType, kFlagsOkCancelQuestion) == kAnswerCancel ? 0 : 1;
  }
  return 1;
}
