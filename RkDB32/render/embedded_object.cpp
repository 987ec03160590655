// The embedded-object primitive: the object's rectangle is culled against
// the view (in the paper frame on plot and print devices), placed on the
// device from its corner right by its width and up by its height, painted
// by the document services and framed four pixels thick on request.
#include <algorithm>

#include "RkDB32/vgdi.h"
#include "RkSrvc32/client_objects.h"
#include "render/vgdi_context.h"

namespace rkvgdi {

namespace {

constexpr int kPaintObject = 1;  // flag bits
constexpr int kFrameObject = 2;
constexpr int kFrameThickness = 4;

// Whether the rectangle from the corner by width and height lies off the view.
bool offView(const Vector& corner, double width, double height) {
  PaperFrame frame = isOutputKind(vgdi().kind) ? paperFrame() : PaperFrame{};
  const Vector corners[] = {corner, {corner.x + width, corner.y}, {corner.x + width, corner.y + height},
                            {corner.x, corner.y + height}};
  ExtBox box{1e300, 1e300, -1e300, -1e300};
  for (const Vector& c : corners) {
    Vector p = toPaper(frame, c);
    box = {std::min(box.minX, p.x), std::min(box.minY, p.y), std::max(box.maxX, p.x), std::max(box.maxY, p.y)};
  }
  const ExtBox& v = vgdi().view;
  return box.maxX < v.minX || box.minX > v.maxX || box.maxY < v.minY || box.minY > v.maxY;
}

void frameRect(HDC dc, RECT r) {
  for (int k = 0; k < kFrameThickness && r.left < r.right && r.top < r.bottom; ++k) {
    POINT outline[] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
    Polyline(dc, outline, 5);
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
}

int paint(void* object, const RECT& r) {
  const Context& c = vgdi();
  int32_t origin[] = {r.left, r.top}, size[] = {r.right - r.left, r.bottom - r.top};
  if (c.kind != kVgdiMetafile) {
    return sysOlePaintObject(c.dc, static_cast<ClntObj*>(object), origin, size, size, 0, nullptr, nullptr, nullptr);
  }
  // A metafile is painted with the view's start corner on the device for reference.
  Vector start{c.startView.minX, c.startView.maxY};
  POINT at{0, 0};
  sysVgdiConvCoord(&start, &at);
  int32_t clipOrigin[] = {at.x, at.y}, clipSize[] = {c.map.width, c.map.height};
  return sysOlePaintObject(c.dc, static_cast<ClntObj*>(object), origin, size, size, 1, clipOrigin, clipSize,
                           clipSize);
}

}  // namespace

}  // namespace rkvgdi

using namespace rkvgdi;

RK_API int sysVgdiDrawWinObj(void* object, const Vector* corner, const double* width, const double* height,
                             int flags) {
  if (!corner || !width || !height || !vgdi().open) return 0;
  if (offView(*corner, *width, *height)) return 1;
  POINT at;
  if (!sysVgdiConvCoord(corner, &at)) return 0;
  int32_t w = sysVgdiConvDevLength(*width, LOGPIXELSX), h = sysVgdiConvDevLength(*height, LOGPIXELSY);
  if (w < 0 || h < 0) return 0;
  RECT r{at.x, at.y - (h + 1), at.x + w + 1, at.y};
  int result = 1;
  if (flags & kPaintObject) result = object ? paint(object, r) : 0;
  if (flags & kFrameObject) frameRect(vgdi().dc, r);
  return result;
}
