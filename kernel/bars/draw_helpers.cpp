// The one look of the kernel's bars and tool windows: light-grey faces
// with white and dark-grey edges, one-pixel frames, filled text boxes and
// icon images, drawn with the stock colours, brushes and pens cached at
// start-up and the bar font.
#include "RkSys32/draw_helpers.h"

#include <algorithm>

#include "RkDB32/colours.h"
#include "RkDB32/line_types.h"
#include "kernel_resources.h"

#include "bar_font.h"
#include "kernel_state.h"
#include "system_objects.h"

namespace {

// The ternary raster operation "destination OR (pattern AND source)": the
// brush lands where the source is white, the rest stays.
constexpr DWORD kPaintWhereSet = 0x00EA02E9;

int borderX() { return GetSystemMetrics(SM_CXBORDER); }
int borderY() { return GetSystemMetrics(SM_CYBORDER); }

// Polyline leaves out the last point it is given, so callers name an end one pixel past the last
// pixel they want painted.
void polyline(HDC dc, HPEN pen, std::initializer_list<POINT> points) {
  HGDIOBJ old = SelectObject(dc, pen);
  Polyline(dc, points.begin(), static_cast<int>(points.size()));
  SelectObject(dc, old);
}

void fill(HDC dc, int left, int top, int right, int bottom, HBRUSH brush) {
  RECT r{left, top, right, bottom};
  FillRect(dc, &r, brush);
}

bool bitmapSize(HBITMAP bitmap, BITMAP* out) { return bitmap && GetObjectA(bitmap, sizeof *out, out) != 0; }

// Copies a bitmap through a memory context at (x, y) with the raster operation.
void blit(HDC dc, HBITMAP bitmap, int x, int y, int width, int height, DWORD rop) {
  // A one-bit bitmap takes its colours from dc when copied to a colour device: 0 bits become the
  // text colour, 1 bits the background colour. sysKrnlDrawIconImage sets both colours for that
  // reason.
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return;
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(dc, x, y, width, height, memory, 0, 0, rop);
  SelectObject(memory, old);
  DeleteDC(memory);
}

// Gives back whatever a strip holds, also after a half-finished open. The bitmap has to leave
// memoryDc before it is deleted, since GDI does not delete a selected bitmap. The handles are
// nulled, so a second call finds nothing to free.
void releaseStrip(ImageStrip* s) {
  if (s->memoryDc) {
    if (s->replaced) SelectObject(s->memoryDc, s->replaced);
    DeleteDC(s->memoryDc);
  }
  if (s->cellDc) DeleteDC(s->cellDc);
  if (s->bitmap) DeleteObject(s->bitmap);
  if (s->ownerDc) ReleaseDC(s->owner, s->ownerDc);
  s->memoryDc = s->cellDc = s->ownerDc = nullptr;
  s->bitmap = nullptr;
  s->replaced = nullptr;
  s->open = 0;
}

constexpr ULONG_PTR kColourItems = 25;    // colour numbers below this are drawn
constexpr ULONG_PTR kLineTypeItems = 17;  // line-type numbers below this

// What an owner-drawn entry looks like: its margin (a character width in
// the list, a third of it less one in a combo box's selection field), its
// colours and whether it is the selection field.
struct ItemLook {
  int margin = 0;
  bool field = false;
  COLORREF text = 0;
  COLORREF back = 0;
};

// Measures with the font the text will be drawn in. An average width of 8 gives a margin of 8 in
// the list and 8 / 3 - 1 = 1 in the selection field.
ItemLook lookOf(const DRAWITEMSTRUCT& item, int barFont) {
  const krnl::SystemObjects& s = krnl::systemObjects();
  ItemLook look;
  HGDIOBJ old = barFont && krnl::barFont() ? SelectObject(item.hDC, krnl::barFont()) : nullptr;
  TEXTMETRICA tm{};
  GetTextMetricsA(item.hDC, &tm);
  if (old) SelectObject(item.hDC, old);
  const int w = std::max(1, static_cast<int>(tm.tmAveCharWidth));
  // An entry starting at x 0 is taken for a list entry; the selection field is recognised by being
  // inset from the left.
  look.field = item.rcItem.left != 0;
  look.margin = look.field ? w / 3 - 1 : w;
  const bool marked = item.itemState & (ODS_SELECTED | ODS_FOCUS);
  look.text = marked ? s.colours[COLOR_HIGHLIGHTTEXT] : s.colours[COLOR_WINDOWTEXT];
  look.back = marked ? s.colours[COLOR_HIGHLIGHT] : (barFont && look.field) ? s.lightGrey : s.colours[COLOR_WINDOW];
  return look;
}

void undefinedText(const DRAWITEMSTRUCT& item, const ItemLook& look, const RECT& r, UINT stringId, int barFont) {
  char text[64] = {};
  LoadStringA(krnl::kernel().instance, stringId, text, sizeof text);
  sysKrnlDrawTextBox(item.hDC, &r, text, look.text, look.back, DT_CENTER | DT_VCENTER | DT_SINGLELINE, barFont);
}

// Repaints what the selection changes without refilling the colour sample: the side strips and,
// with the outline, the rows colourSample leaves bare. In a list entry with rows 0 to 15 the
// sample takes rows 1 to 14 and the outline covers 0 and 15.
void colourMargins(const DRAWITEMSTRUCT& item, const ItemLook& look, int barFont) {
  const RECT& r = item.rcItem;
  HBRUSH back = CreateSolidBrush(look.back);
  if (!back) return;
  const int w = look.margin;
  fill(item.hDC, r.left, r.top, r.left + w, r.bottom, back);
  fill(item.hDC, r.right - w, r.top, r.right, r.bottom, back);
  DeleteObject(back);
  if (item.itemData == 0) {
    RECT inner{r.left + w, r.top, r.right - w, r.bottom};
    undefinedText(item, look, inner, krnl::kStringUndefinedColour, barFont);
  } else if (HPEN pen = CreatePen(PS_SOLID, 0, look.back)) {
    HGDIOBJ old = SelectObject(item.hDC, pen);
    sysKrnlDrawRectOutline(item.hDC, r.left + w, r.top, r.right - w - 1, r.bottom - 1);
    SelectObject(item.hDC, old);
    DeleteObject(pen);
  }
}

void colourSample(const DRAWITEMSTRUCT& item, const ItemLook& look, int barFont) {
  const RECT& r = item.rcItem;
  const int w = look.margin, inset = look.field ? 0 : 1;
  RECT inner{r.left + w, r.top + inset, r.right - w, r.bottom - inset};
  if (item.itemData == 0) {
    undefinedText(item, look, inner, krnl::kStringUndefinedColour, barFont);
    return;
  }
  HBRUSH brush = CreateSolidBrush(sysGdiGetRGB(static_cast<BYTE>(item.itemData)));
  if (!brush) return;
  FillRect(item.hDC, &inner, brush);
  DeleteObject(brush);
  // The outline follows the fill, which would otherwise cover it. FillRect stops short of right
  // and bottom while the outline includes them, hence the - 1.
  HGDIOBJ old = SelectObject(item.hDC, krnl::systemObjects().blackPen);
  sysKrnlDrawRectOutline(item.hDC, inner.left, inner.top, inner.right - 1, inner.bottom - 1);
  SelectObject(item.hDC, old);
}

void lineTypeItem(const DRAWITEMSTRUCT& item, const ItemLook& look, int barFont) {
  const RECT& r = item.rcItem;
  if (HBRUSH back = CreateSolidBrush(look.back)) {
    FillRect(item.hDC, &r, back);
    DeleteObject(back);
  }
  if (item.itemData == 0) {
    undefinedText(item, look, r, krnl::kStringUndefinedLineType, barFont);
    return;
  }
  const int middle = (r.top + r.bottom) / 2;
  const int line[4] = {r.left + look.margin, middle, r.right - look.margin, middle};
  sysGdiShowLineType(item.hDC, line, static_cast<BYTE>(item.itemData), look.text);
}

// DrawFocusRect inverts pixels, so the same call shows the frame and, made again, removes it. An
// ODA_FOCUS action therefore needs no test whether the focus came or went.
void focusFrame(const DRAWITEMSTRUCT& item) { DrawFocusRect(item.hDC, &item.rcItem); }

}  // namespace

using krnl::systemObjects;

RK_API void sysKrnlDrawColorItem(const DRAWITEMSTRUCT* item, int barFont) {
  // itemData is unsigned, so a -1 also falls outside the limit and nothing is drawn. Number 0
  // passes and is drawn as a text.
  if (!item || !item->hDC || item->itemData >= kColourItems) return;
  const ItemLook look = lookOf(*item, barFont);
  const bool selected = item->itemState & ODS_SELECTED, focused = item->itemState & ODS_FOCUS;
  sysGdiSelectPalette(item->hDC);
  if (item->itemAction & ODA_DRAWENTIRE) {
    if (selected && !look.field) colourMargins(*item, look, barFont);
    colourSample(*item, look, barFont);
    if (focused) focusFrame(*item);
  } else if (item->itemAction & ODA_SELECT) {
    // The sample's colour does not depend on the selection, so only its surroundings are redrawn.
    if (!look.field) colourMargins(*item, look, barFont);
  } else if (item->itemAction & ODA_FOCUS) {
    focusFrame(*item);
  }
  sysGdiRestorePalette(item->hDC);
}

RK_API void sysKrnlDrawLineTypeItem(const DRAWITEMSTRUCT* item, int barFont) {
  if (!item || !item->hDC || item->itemData >= kLineTypeItems) return;
  const ItemLook look = lookOf(*item, barFont);
  if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    // The selection margins of a line type are the whole entry with its sample.
    lineTypeItem(*item, look, barFont);
    if ((item->itemAction & ODA_DRAWENTIRE) && (item->itemState & ODS_FOCUS)) focusFrame(*item);
  } else if (item->itemAction & ODA_FOCUS) {
    focusFrame(*item);
  }
}

RK_API void sysKrnlDrawBitmap(HDC dc, HBITMAP bitmap, int x, int y, DWORD rop) {
  BITMAP b;
  if (!dc || !bitmapSize(bitmap, &b)) return;
  POINT size{b.bmWidth, b.bmHeight};
  DPtoLP(dc, &size, 1);
  blit(dc, bitmap, x, y, size.x, size.y, rop);
}

RK_API void sysKrnlDrawLine(HDC dc, int x1, int y1, int x2, int y2) {
  POINT p[2] = {{x1, y1}, {x2, y2}};
  Polyline(dc, p, 2);
}

// Paints right and bottom too, unlike a RECT: 0, 0, 9, 9 outlines a 10 by 10 square. The pen is
// the one already selected in dc.
RK_API void sysKrnlDrawRectOutline(HDC dc, int left, int top, int right, int bottom) {
  POINT p[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
  Polyline(dc, p, 5);
}

// right and bottom name the last pixel, so a button 36 pixels wide at 0 passes right 35. highlight
// has an effect only together with pressed.
RK_API void sysKrnlDrawButtonFace(HDC dc, int left, int top, int right, int bottom, int fullFrame, int pressed,
                                  int highlight) {
  if (!dc) return;
  const krnl::SystemObjects& s = systemObjects();
  const int bw = borderX(), bh = borderY();
  const int R = right + 1, B = bottom + 1;
  fill(dc, left, top, R, B, s.lightGreyBrush);

  HBRUSH frame = CreateSolidBrush(s.colours[COLOR_WINDOWFRAME]);
  if (frame) {
    // Without fullFrame the four bars stop one border short of the corners, which stay in the
    // face's grey and look rounded.
    int x0 = fullFrame ? left : left + bw, x1 = fullFrame ? R : R - bw;
    int y0 = fullFrame ? top : top + bh, y1 = fullFrame ? B : B - bh;
    fill(dc, x0, top, x1, top + bh, frame);
    fill(dc, x0, B - bh, x1, B, frame);
    fill(dc, left, y0, left + bw, y1, frame);
    fill(dc, R - bw, y0, R, y1, frame);
    DeleteObject(frame);
  }

  const int l = left + bw, t = top + bh, r = R - bw, b = B - bh;
  if (!pressed) {
    // With one-pixel borders and a button from 0 to 35, l and t are 1, r and b are 35. White takes
    // column 1 and row 1 up to 33; dark grey takes row 34 and column 34, then row 33 and column 33
    // from 2 on. The steps form slanted corners.
    polyline(dc, s.whitePen, {{l, b - 2}, {l, t}, {r - 1, t}});
    polyline(dc, s.darkGreyPen, {{l, b - 1}, {r - 1, b - 1}, {r - 1, t - 1}});
    polyline(dc, s.darkGreyPen, {{l + 1, b - 2}, {r - 2, b - 2}, {r - 2, t}});
  } else if (!highlight) {
    polyline(dc, s.darkGreyPen, {{l, b - 1}, {l, t}, {r, t}});
  } else if (HPEN pen = CreatePen(PS_SOLID, 0, s.colours[COLOR_HIGHLIGHT])) {
    HGDIOBJ old = SelectObject(dc, pen);
    sysKrnlDrawRectOutline(dc, l, t, r - 1, b - 1);
    sysKrnlDrawRectOutline(dc, l + 1, t + 1, r - 2, b - 2);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

// Mode 1 looks raised, a negative mode gives a black frame and other values look sunken. The
// corner pixels are left alone: for a rectangle 0, 0, 10, 10 each side covers 1 to 8.
RK_API void sysKrnlDraw3DFrame(HDC dc, const RECT* rect, int mode) {
  if (!dc || !rect) return;
  const krnl::SystemObjects& s = systemObjects();
  HPEN light = mode < 0 ? s.blackPen : mode == 1 ? s.whitePen : s.darkGreyPen;
  HPEN dark = mode < 0 ? s.blackPen : mode == 1 ? s.darkGreyPen : s.whitePen;
  const int l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
  polyline(dc, light, {{l + 1, t}, {r - 1, t}});
  polyline(dc, light, {{l, t + 1}, {l, b - 1}});
  polyline(dc, dark, {{l + 1, b - 1}, {r - 1, b - 1}});
  polyline(dc, dark, {{r - 1, t + 1}, {r - 1, b - 1}});
}

// Null text just fills the box. The font, mode and text colour of dc are put back for the caller.
RK_API void sysKrnlDrawTextBox(HDC dc, const RECT* rect, const char* text, COLORREF textColour, COLORREF backColour,
                               UINT format, int barFont) {
  if (!dc || !rect) return;
  if (HBRUSH back = CreateSolidBrush(backColour)) {
    FillRect(dc, rect, back);
    DeleteObject(back);
  }
  if (!text) return;
  HGDIOBJ oldFont = barFont && krnl::barFont() ? SelectObject(dc, krnl::barFont()) : nullptr;
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColour = SetTextColor(dc, textColour);
  RECT r = *rect;
  DrawTextA(dc, text, -1, &r, format);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  if (oldFont) SelectObject(dc, oldFont);
}

// pair[0] is the image, pair[1] an optional mask whose 1 bits mark the background. Sizes are
// passed on in pixels, so dc has to use one unit per pixel. White wins if both background flags
// are set.
RK_API void sysKrnlDrawIconImage(HDC dc, int x, int y, const HBITMAP* pair, uint32_t flags) {
  BITMAP b;
  if (!dc || !pair || !bitmapSize(pair[0], &b)) return;
  const krnl::SystemObjects& s = systemObjects();
  HBRUSH backBrush = (flags & kIconWhiteBack) ? s.whiteBrush : (flags & kIconDarkGreyBack) ? s.darkGreyBrush : s.lightGreyBrush;
  COLORREF back = (flags & kIconWhiteBack) ? s.white : (flags & kIconDarkGreyBack) ? s.darkGrey : s.lightGrey;
  const bool disabled = flags & kIconDisabled;
  COLORREF oldText = GetTextColor(dc), oldBack = GetBkColor(dc);
  HBITMAP mask = pair[1];
  BITMAP m;
  if (mask && bitmapSize(mask, &m)) {
    if (!disabled) {
      blit(dc, pair[0], x, y, b.bmWidth, b.bmHeight, SRCCOPY);
      HGDIOBJ oldBrush = SelectObject(dc, backBrush);
      // Mask 0 bits count as white here and 1 bits as black, so the AND keeps the image and
      // blackens its background.
      SetTextColor(dc, s.white);
      SetBkColor(dc, s.black);
      blit(dc, mask, x, y, m.bmWidth, m.bmHeight, SRCAND);
      // With the colours swapped the 1 bits are white, and the raster operation ORs the brush into
      // the area just blackened. Over other pixels the OR would mix colours, so this step has to
      // come second.
      SetTextColor(dc, s.black);
      SetBkColor(dc, s.white);
      blit(dc, mask, x, y, m.bmWidth, m.bmHeight, kPaintWhereSet);
      SelectObject(dc, oldBrush);
    } else {
      // A disabled icon is a silhouette made from the mask alone: 0 bits dark grey, 1 bits
      // background.
      SetTextColor(dc, s.darkGrey);
      SetBkColor(dc, back);
      blit(dc, mask, x, y, m.bmWidth, m.bmHeight, SRCCOPY);
    }
  } else if (b.bmPlanes == 1 && b.bmBitsPixel == 1) {
    SetTextColor(dc, disabled ? s.darkGrey : s.black);
    SetBkColor(dc, back);
    blit(dc, pair[0], x, y, b.bmWidth, b.bmHeight, SRCCOPY);
  } else {
    blit(dc, pair[0], x, y, b.bmWidth, b.bmHeight, SRCCOPY);
  }
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
}

// The caller sets owner, bitmapId and the cell size beforehand. The handles are overwritten
// without being freed, so an open strip has to be closed before it is opened again.
RK_API int sysKrnlOpenImageStrip(ImageStrip* strip) {
  if (!strip) return 0;
  ImageStrip& s = *strip;
  s.open = 0;
  s.ownerDc = s.memoryDc = s.cellDc = nullptr;
  s.bitmap = nullptr;
  s.replaced = nullptr;
  s.columns = s.rows = s.count = s.monochrome = 0;
  if (!s.owner || s.cellWidth < 1 || s.cellHeight < 1 || !s.bitmapId) return 0;
  s.bitmap = LoadBitmapA(krnl::kernel().instance, MAKEINTRESOURCEA(s.bitmapId));
  BITMAP b;
  if (!bitmapSize(s.bitmap, &b)) {
    releaseStrip(&s);
    return 0;
  }
  // Whole cells only: a 240 by 48 bitmap with 24 by 24 cells gives 10 columns, 2 rows and 20
  // cells. A bitmap smaller than one cell gives count 0 and the open fails.
  s.columns = b.bmWidth / s.cellWidth;
  s.rows = b.bmHeight / s.cellHeight;
  s.count = s.columns * s.rows;
  s.monochrome = b.bmPlanes == 1 && b.bmBitsPixel == 1 ? 1 : 0;
  s.ownerDc = GetDC(s.owner);
  s.memoryDc = s.ownerDc ? CreateCompatibleDC(s.ownerDc) : nullptr;
  s.cellDc = s.ownerDc ? CreateCompatibleDC(s.ownerDc) : nullptr;
  if (s.count == 0 || !s.memoryDc || !s.cellDc) {
    releaseStrip(&s);
    return 0;
  }
  s.replaced = SelectObject(s.memoryDc, s.bitmap);
  s.open = 1;
  return 1;
}

RK_API void sysKrnlCloseImageStrip(ImageStrip* strip) {
  if (strip) releaseStrip(strip);
}

// The caller owns the returned bitmap and has to delete it. Cells are numbered along the rows:
// with 10 columns of 24-pixel cells, index 12 is column 2 of row 1, copied from (48, 24).
RK_API HBITMAP sysKrnlGetImageStripCell(ImageStrip* strip, int index) {
  if (!strip || !strip->open || index < 0 || index >= strip->count) return nullptr;
  const ImageStrip& s = *strip;
  // Made for ownerDc and not for cellDc: a new memory context holds a one-bit bitmap, so a bitmap
  // compatible with it would lose the colours.
  HBITMAP cell = s.monochrome ? CreateBitmap(s.cellWidth, s.cellHeight, 1, 1, nullptr)
                              : CreateCompatibleBitmap(s.ownerDc, s.cellWidth, s.cellHeight);
  if (!cell) return nullptr;
  HGDIOBJ old = SelectObject(s.cellDc, cell);
  BitBlt(s.cellDc, 0, 0, s.cellWidth, s.cellHeight, s.memoryDc, (index % s.columns) * s.cellWidth,
         (index / s.columns) * s.cellHeight, SRCCOPY);
  // A bitmap can be selected in one context at a time, so the caller could not draw the cell if it
  // stayed here.
  SelectObject(s.cellDc, old);
  return cell;
}
