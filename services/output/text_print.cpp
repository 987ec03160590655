// Text printing on the print device: a job of lines in the print font, one
// line per band of the line height from the second band of every page, a
// new page when the page is full, and whole text files of up to 65,534
// bytes printed line by line (a long line in pieces of at most 128 bytes
// cut between characters, the last line with or without its CR LF).
#include <cstring>
#include <string>

#include "RkMsgId.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSrvc32/messages.h"
#include "RkSrvc32/output.h"
#include "RkSys32.h"
#include "output_state.h"
#include "text_lines.h"

namespace out {

namespace {

constexpr int32_t kMaxTextFile = 65534;

// One set of values shared by the whole job, filled by sysOutPreparePrintDc and used by each later
// call, so it serves a single print job at a time.
struct PrintTextState {
  HFONT fontHandle = nullptr;
  HGDIOBJ previousFont = nullptr;
  int32_t lineHeight = 0;
  int32_t linesPerPage = 0;
  int32_t currentLine = 1;
};

PrintTextState& text() {
  static PrintTextState t;
  return t;
}

// Selects the font before the job starts and measures it afterwards. On failure the font is put
// back and deleted, but the context stays with the caller, who must delete it.
bool sysOutPreparePrintDc(HWND parent, HDC dc) {
  PrintTextState& t = text();
  LOGFONTA font = state().printFont.font;
  // A negative height asks for character height rather than cell height. MulDiv rounds to the
  // nearest unit: 8 points at 600 dpi give -4800 / 72, so -67.
  font.lfHeight = MulDiv(-state().printFont.pointSize, GetDeviceCaps(dc, LOGPIXELSY), 72);
  t.fontHandle = CreateFontIndirectA(&font);
  if (!t.fontHandle) return false;
  t.previousFont = SelectObject(dc, t.fontHandle);
  if (!sysOutStartJob(parent, dc, kPrint)) {
    SelectObject(dc, t.previousFont);
    DeleteObject(t.fontHandle);
    t.fontHandle = nullptr;
    return false;
  }
  TEXTMETRICA m{};
  GetTextMetricsA(dc, &m);
  t.lineHeight = m.tmHeight + m.tmExternalLeading;
  // Keeps the division below from dividing by zero if the metrics could not be read.
  if (t.lineHeight < 1) t.lineHeight = 1;
  t.linesPerPage = static_cast<int32_t>(recordOf(kPrint)->deviceHeight) / t.lineHeight - 1;
  t.currentLine = 1;
  return true;
}

// The old font goes back in first, since a font must not be deleted while a context still has it
// selected.
void sysOutReleasePrintDc(HDC dc) {
  PrintTextState& t = text();
  if (t.previousFont) SelectObject(dc, t.previousFont);
  DeleteDC(dc);
  if (t.fontHandle) DeleteObject(t.fontHandle);
  t.fontHandle = nullptr;
  t.previousFont = nullptr;
  sysOutEndJob();
}

HDC makePrintDc(HWND* parent) {
  if (!recordOf(kPrint)->trueTypeCaps) {
    warn(kMsgPrinterNoTrueType);
    return nullptr;
  }
  *parent = sysDlgGetParentWindow();
  return sysOutCreateDeviceDc(*parent, recordOf(kPrint), true);
}

}  // namespace

void closeFile(int32_t file) { CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file))); }

// An empty file also answers false, though without a warning, so no job is started for it.
bool sysOutReadTextFile(HWND, const char* path, std::string* out) {
  int32_t file = OpenFile32(path, OF_READ);
  if (file == HFILE_ERROR) return false;
  // Seeking to the end yields the size; the second seek rewinds for the read.
  int32_t size = _llseek32(file, 0, 2);
  if (size < 0 || _llseek32(file, 0, 0) != 0) {
    closeFile(file);
    return false;
  }
  if (size > kMaxTextFile) {
    warn(kMsgTextFileTooLarge);
    closeFile(file);
    return false;
  }
  try {
    out->assign(static_cast<size_t>(size), '\0');
  } catch (...) {
    warn(kMsgNoMemoryText);
    closeFile(file);
    return false;
  }
  uint32_t got = size > 0 ? _lread32(file, out->data(), static_cast<uint32_t>(size)) : 0;
  closeFile(file);
  if (got != static_cast<uint32_t>(size)) {
    char suffix[128] = "";
    sysMsgLoadStringResource(kMsgReadErrorSuffix, suffix, sizeof suffix);
    std::string message = std::string(path) + suffix;
    tvsMsgStringBoxGetAnswer(message.c_str(), 10001, kFlagsWarning, kMsgReadErrorSuffix);
    return false;
  }
  return size > 0;
}

}  // namespace out

using namespace out;

// The returned context belongs to the job, and tvsOutPrintEnd deletes it.
RK_API HDC tvsOutPrintStart(void) {
  HWND parent = nullptr;
  HDC dc = makePrintDc(&parent);
  if (!dc) return nullptr;
  if (!sysOutPreparePrintDc(parent, dc)) {
    DeleteDC(dc);
    return nullptr;
  }
  return dc;
}

RK_API int tvsOutPrintText(HDC dc, const char* line) {
  PrintTextState& t = text();
  if (!state().job.running || !line) return 0;
  RECT band{0, t.currentLine * t.lineHeight, static_cast<LONG>(recordOf(kPrint)->deviceWidth),
            t.currentLine * t.lineHeight + t.lineHeight - 1};
  DrawTextA(dc, line, static_cast<int>(std::strlen(line)), &band, DT_EXPANDTABS);
  if (++t.currentLine > t.linesPerPage) return tvsOutPrintPaperFeed(dc);
  return 1;
}

RK_API int tvsOutPrintPaperFeed(HDC dc) {
  PrintTextState& t = text();
  t.currentLine = 1;
  EndPage(dc);
  if (t.fontHandle) SelectObject(dc, t.fontHandle);
  // On an abort no new page is opened.
  if (!sysOutUserAbort()) return 0;
  StartPage(dc);
  return 1;
}

// The document is closed while its context still exists; after a return of 1 the caller must not
// use dc again.
RK_API int tvsOutPrintEnd(HDC dc) {
  OutputJobState& job = state().job;
  if (!job.running) return 0;
  endDocument(dc);
  sysOutReleasePrintDc(dc);
  return 1;
}

// The file is read before the job starts, so an unreadable one produces no page.
RK_API int tvsOutPrintFile(const char* path) {
  HWND parent = nullptr;
  HDC dc = makePrintDc(&parent);
  if (!dc) return 0;
  std::string data;
  if (!path || !sysOutReadTextFile(parent, path, &data)) {
    DeleteDC(dc);
    return 0;
  }
  if (!sysOutPreparePrintDc(parent, dc)) {
    DeleteDC(dc);
    return 0;
  }
  forEachPrintLine(data, [dc](const std::string& line) { return tvsOutPrintText(dc, line.c_str()) != 0; });
  tvsOutPrintEnd(dc);
  return 1;
}
