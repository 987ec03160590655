// The current TrueType font of the process: its LOGFONT, changed field by
// field from TrueType attribute records, the font handle kept in the
// drawing context, and text drawn and measured with it; whether a face can
// be made (asked once per face in a drawing call); the list of the
// installed TrueType families. Relies on the GDI stand-in's TrueType fonts
// and on the drawing context's queries and length conversions.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "RkDB32/truetype.h"
#include "RkMsgId.h"
#include "RkPlatform.h"
#include "RkSrvc32/messages.h"
#include "RkSys32.h"
#include "RkSys32/windows.h"
#include "render/vgdi_context.h"

namespace {

using rkvgdi::vgdi;

constexpr LONG kBoldWeight = 700;
constexpr LONG kNormalWeight = 400;
constexpr int kFailedList = 0xFFFF;
constexpr int kProbeHeight = 10;  // pixels of the font that asks whether a face can be made

LOGFONTA& currentLog() {
  static LOGFONTA log = [] {
    LOGFONTA l{};
    l.lfHeight = -10;
    rkSjisCopy(l.lfFaceName, sizeof l.lfFaceName, rkSjis("ＭＳ 明朝"));
    return l;
  }();
  return log;
}

// Takes the chosen fields of a record into the current LOGFONT; false when
// the height does not fit a device length.
bool takeFields(LOGFONTA& log, const TtfTextAttr& attr, uint8_t mask) {
  if (mask & kTtfHeight) {
    int32_t pixels = sysVgdiConvDevLength(attr.height, LOGPIXELSY);
    if (pixels & 0x8000) return false;
    log.lfHeight = -pixels;
  }
  if (mask & kTtfEscapement) log.lfEscapement = attr.escapement;
  if (mask & kTtfBold) log.lfWeight = attr.bold ? kBoldWeight : kNormalWeight;
  if (mask & kTtfItalic) log.lfItalic = attr.italic;
  if (mask & kTtfUnderline) log.lfUnderline = attr.underline ? 1 : 0;
  if (mask & kTtfFace) rkSjisCopy(log.lfFaceName, sizeof log.lfFaceName, attr.face);
  log.lfWidth = 0;
  return true;
}

// The current font selected into a DC for the time of a call.
class CurrentFont {
 public:
  explicit CurrentFont(HDC dc) : dc_(dc) {
    if (dc_ && vgdi().trueTypeFont) old_ = SelectObject(dc_, vgdi().trueTypeFont);
  }
  CurrentFont(const CurrentFont&) = delete;
  CurrentFont& operator=(const CurrentFont&) = delete;
  ~CurrentFont() {
    if (old_) SelectObject(dc_, old_);
  }
  bool selected() const { return old_ != nullptr; }

 private:
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

struct FamilyList {
  std::vector<char> names;  // 32 bytes per family
  bool failed = false;
};

int collectFamily(const LOGFONTA* log, const TEXTMETRICA*, DWORD type, LPARAM data) {
  auto* list = reinterpret_cast<FamilyList*>(data);
  if (!(type & TRUETYPE_FONTTYPE)) return 1;
  try {
    size_t at = list->names.size();
    list->names.resize(at + kTtfFaceNameSize, '\0');
    rkSjisCopy(&list->names[at], kTtfFaceNameSize, log->lfFaceName);
  } catch (const std::bad_alloc&) {
    list->failed = true;
    return 0;
  }
  return 1;
}

}  // namespace

namespace rkvgdi {

bool trueTypeFaceAvailable(const char* face) {
  // The installed faces stay while a drawing call is open: its texts ask
  // once per face.
  struct Answer {
    std::string face;
    bool available;
  };
  static std::vector<Answer> answers;
  static uint32_t answersOf = 0;  // the opening the answers belong to
  const Context& c = vgdi();
  if (!c.open || answersOf != c.openings) answers.clear();
  answersOf = c.openings;
  for (const Answer& a : answers)
    if (a.face == face) return a.available;
  // Made the way the current font is made, at a small height; not selected.
  HFONT probe = CreateFontA(-kProbeHeight, 0, 0, 0, kNormalWeight, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
                            CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, face);
  if (probe) DeleteObject(probe);
  constexpr size_t kMostFaces = 16;
  if (c.open && answers.size() < kMostFaces) answers.push_back({face, probe != nullptr});
  return probe != nullptr;
}

}  // namespace rkvgdi

RK_API HFONT sysTtfCreateFont(HDC dc, const TtfTextAttr* attr, uint8_t mask) {
  if (!dc || !attr) return nullptr;
  LOGFONTA& log = currentLog();
  LOGFONTA next = log;
  if (!takeFields(next, *attr, mask)) return nullptr;
  log = next;
  HFONT font = CreateFontA(log.lfHeight, 0, log.lfEscapement, 0, log.lfWeight, log.lfItalic, log.lfUnderline, 0,
                           DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, log.lfFaceName);
  if (!font) return nullptr;
  if (!SelectObject(dc, font)) {
    sysMsgIdBoxGetAnswer(kMsgFontSelectFailed, kMsgCaptionNotice, MB_OK | MB_ICONINFORMATION);
    DeleteObject(font);
    return nullptr;
  }
  if (vgdi().trueTypeFont) DeleteObject(vgdi().trueTypeFont);
  vgdi().trueTypeFont = font;
  return font;
}

RK_API int sysTtfGetCurrentLF(LOGFONTA* out) {
  if (!out) return 0;
  *out = currentLog();
  return 1;
}

RK_API int sysTtfDrawText(HDC dc, const POINT* at, const char* text) {
  if (!dc || !at || !text || !vgdi().trueTypeFont) return 0;
  CurrentFont font(dc);
  SetBkMode(dc, TRANSPARENT);
  return ExtTextOutA(dc, at->x, at->y, 0, nullptr, text, static_cast<UINT>(std::strlen(text)), nullptr) ? 1 : 0;
}

RK_API int sysTtfGetTextVolume(HDC dc, const char* text, SIZE* out) {
  if (!dc || !text || !out || !vgdi().trueTypeFont) return 0;
  CurrentFont font(dc);
  if (!sysVgdiGetTextExtentPoint(text, static_cast<int>(std::strlen(text)), out)) return 0;
  const LOGFONTA& log = currentLog();
  if (log.lfItalic) {
    TEXTMETRIC tm{};
    if (sysVgdiGetTextMetrics(&tm)) out->cx += tm.tmHeight / 3;
  }
  if (log.lfWeight > kNormalWeight) out->cx += 1;
  return 1;
}

RK_API int sysTtfGetTextAveWidth(HDC dc, int* out) {
  if (!dc || !out || !vgdi().trueTypeFont) return 0;
  CurrentFont font(dc);
  TEXTMETRICA tm{};
  if (!GetTextMetricsA(dc, &tm)) return 0;
  *out = tm.tmAveCharWidth;
  return 1;
}

RK_API int sysTtfGetCharWidth(HDC dc, UINT ch) {
  if (!dc) return 0;
  CurrentFont font(dc);
  ABC abc{};
  if (!GetCharABCWidthsA(dc, ch, ch, &abc)) return 0;
  return abc.abcA + static_cast<int>(abc.abcB) + abc.abcC;
}

RK_API int sysTtfGetFontName(HDC dc, char* names) {
  if (!dc) return kFailedList;
  try {
    FamilyList list;
    if (!EnumFontFamiliesA(dc, nullptr, collectFamily, reinterpret_cast<LPARAM>(&list)) && list.failed) {
      return kFailedList;
    }
    int count = static_cast<int>(list.names.size() / kTtfFaceNameSize);
    if (!names) return count;
    std::memcpy(names, list.names.data(), list.names.size());
    return 0;
  } catch (...) {
    return kFailedList;
  }
}

RK_API int tvsTtfGetFontName(HWND window, char* names) {
  HWND platform = sysWndConvTvsToWin(reinterpret_cast<DrawWindowRecord*>(window));
  HDC dc = platform ? GetDC(platform) : nullptr;
  if (!dc) return kFailedList;
  int result = sysTtfGetFontName(dc, names);
  ReleaseDC(platform, dc);
  return result;
}
