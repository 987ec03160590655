// Rectangle helpers and MulDiv, as Windows gives them: empty rectangles
// have no area; intersections and unions of empty ones are empty.
#include <algorithm>

#include "RkWin.h"

RK_PLAT_API BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = {left, top, right, bottom};
  return TRUE;
}

RK_PLAT_API BOOL SetRectEmpty(RECT* rect) { return SetRect(rect, 0, 0, 0, 0); }

RK_PLAT_API BOOL CopyRect(RECT* dest, const RECT* source) {
  if (!dest || !source) return FALSE;
  *dest = *source;
  return TRUE;
}

RK_PLAT_API BOOL IsRectEmpty(const RECT* rect) {
  // A null pointer counts as empty, and so does an inverted rectangle, not just one of zero size.
  return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

RK_PLAT_API BOOL EqualRect(const RECT* a, const RECT* b) {
  if (!a || !b) return FALSE;
  // Compares coordinates, not areas: two empty rectangles at different places are unequal.
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

RK_PLAT_API BOOL PtInRect(const RECT* rect, POINT point) {
  // The right and bottom edges lie outside, so rectangles that share an edge never both contain a
  // point.
  return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

RK_PLAT_API BOOL OffsetRect(RECT* rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

RK_PLAT_API BOOL InflateRect(RECT* rect, int dx, int dy) {
  if (!rect) return FALSE;
  // Both sides move, so the width changes by twice dx: 10..20 with dx 3 becomes 7..23. Negative
  // amounts shrink and may leave the rectangle inverted.
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

RK_PLAT_API BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  // Built in a local first, so out may be the same rectangle as a or b. Spans 0..10 and 10..20
  // give 10..10, which is empty.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    SetRectEmpty(out);
    return FALSE;
  }
  *out = r;
  return TRUE;
}

RK_PLAT_API BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  if (IsRectEmpty(a) && IsRectEmpty(b)) {
    SetRectEmpty(out);
    return FALSE;
  }
  // An empty rectangle must not take part in the min and max, or its position would stretch the
  // union.
  if (IsRectEmpty(a)) {
    *out = *b;
  } else if (IsRectEmpty(b)) {
    *out = *a;
  } else {
    *out = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom)};
  }
  return TRUE;
}

RK_PLAT_API int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  // Widened before multiplying, so the product of two ints cannot overflow.
  int64_t product = static_cast<int64_t>(number) * numerator;
  // Half the divisor is added to the magnitude, rounding halves away from zero: 5 * 1 / 2 gives (5
  // + 1) / 2 = 3, and -5 gives -3. Widening before negation keeps INT32_MIN valid as a divisor.
  int64_t half = (denominator < 0 ? -static_cast<int64_t>(denominator) : denominator) / 2;
  bool negative = (product < 0) != (denominator < 0);
  int64_t magnitude = (product < 0 ? -product : product) + half;
  int64_t quotient = magnitude / (denominator < 0 ? -static_cast<int64_t>(denominator) : denominator);
  if (negative) quotient = -quotient;
  // Overflow gives the same -1 as a zero denominator, which is also a possible true result.
  if (quotient > INT32_MAX || quotient < INT32_MIN) return -1;
  return static_cast<int>(quotient);
}
