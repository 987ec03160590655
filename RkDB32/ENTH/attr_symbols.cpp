// Attribute readers and writers of symbols, symbol and picture references
// and the sheet frame: names and base names, the member byte, and the angle
// and scale writes that turn or scale the frame about its reference corner.
// A scale of zero cannot be divided out, so such frame moves are refused.
#include <cmath>

#include "ENTH/attr_code.h"
#include "RkDB32/entity.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkSys32.h"

using namespace rkattr;

namespace {

constexpr bool kBox = true;
constexpr int kBaseNameSize = 20;
constexpr uint8_t kMemberMax = 5;

// The text-style codes a symbol or reference does not have.
bool symbolLacks(uint16_t code) {
  return code == 108 || code == 109 || code == 126 || code == 127 || (code >= 501 && code <= 507) || code == 601;
}

AttrResult getBaseName(EntRecord* e, void* out) {
  StrRecord* s = sysDbGetEntStr(e);
  char base[kBaseNameSize] = {};
  if (!s || !sysKrnlGetFileBaseName(rkStrText(s), base, kBaseNameSize)) return kAttrFailed;
  std::memcpy(out, base, std::strlen(base) + 1);
  return kAttrDone;
}

// 1, 3 and 5 are kept, 0, 2 and 4 stored as 0; above 5 refused.
AttrResult setMember(EntRecord* e, const void* in) {
  uint8_t v = take<uint8_t>(in);
  if (v > kMemberMax) return kAttrFailed;
  e->symbol = v % 2 ? v : 0;
  return kAttrDone;
}

// The frame points first..last, turned about `centre` by `angle` and
// scaled by `scale` (0: unscaled) in place.
struct Frame {
  PointNode* centre;
  PointNode* corners[4];
  int count;
};

// Point 0 and the `count` frame points from `first` on; false when one is missing.
bool readFrame(EntRecord* e, uint16_t first, int count, Frame* f) {
  f->centre = sysDbGetEntVect(e, 0);
  f->count = count;
  for (int i = 0; i < count; ++i) {
    f->corners[i] = sysDbGetEntVect(e, static_cast<uint16_t>(first + i));
    if (!f->corners[i]) return false;
  }
  return f->centre != nullptr;
}

void transformFrame(const Frame& f, double scale, double angle) {
  Vector c{f.centre->x, f.centre->y};
  for (int i = 0; i < f.count; ++i) {
    Vector p{f.corners[i]->x, f.corners[i]->y};
    Vector q = tvsVclcTransVec(&p, &c, &c, scale, angle);
    f.corners[i]->x = q.x;
    f.corners[i]->y = q.y;
  }
}

// ---------------------------------------------------------------- reference frames
AttrResult turnRefFrame(EntRecord* e, double angle) {
  Frame f;
  RealNode* r = sysDbGetEntReal(e, 0);
  if (!r || !readFrame(e, 1, 4, &f)) return kAttrFailed;
  transformFrame(f, 0.0, -r->value);
  transformFrame(f, 0.0, angle);
  r->value = angle;
  return done(e, kBox);
}

AttrResult scaleRefFrame(EntRecord* e, double scale) {
  Frame f;
  RealNode* r = sysDbGetEntReal(e, 1);
  if (!r || !readFrame(e, 1, 4, &f) || r->value == 0.0 || scale == 0.0) return kAttrFailed;
  transformFrame(f, 1.0 / r->value, 0.0);
  transformFrame(f, scale, 0.0);
  r->value = scale;
  return done(e, kBox);
}

// A write of the angle (512) or the scale (532) of a reference, turning or
// scaling its frame about the reference point.
AttrResult enthSymbolFrameMove(EntRecord* e, uint16_t code, double value) {
  return code == 512 ? turnRefFrame(e, value) : scaleRefFrame(e, value);
}

// ---------------------------------------------------------------- sheet frame (corner 0 is the centre)
bool readSheet(EntRecord* e, Frame* f) { return readFrame(e, 1, 3, f); }

AttrResult turnSheet(EntRecord* e, double degrees) {
  Frame f;
  RealNode* r = sysDbGetEntReal(e, 0);
  if (!r || !readSheet(e, &f)) return kAttrFailed;
  double angle = degrees * kOneDegree;
  transformFrame(f, 0.0, -r->value);
  transformFrame(f, 0.0, angle);
  r->value = angle;
  return done(e, kBox);
}

// The frame shrinks as the scale grows.
AttrResult scaleSheet(EntRecord* e, double scale) {
  Frame f;
  RealNode* r = sysDbGetEntReal(e, 1);
  if (!r || !readSheet(e, &f) || r->value == 0.0 || scale == 0.0) return kAttrFailed;
  transformFrame(f, r->value, 0.0);
  transformFrame(f, 1.0 / scale, 0.0);
  r->value = scale;
  return done(e, kBox);
}

// A write of the angle in degrees (512) or the scale (532) of a sheet,
// turning or scaling its frame about corner 0.
AttrResult enthSheetFrameMove(EntRecord* e, uint16_t code, double value) {
  return code == 512 ? turnSheet(e, value) : scaleSheet(e, value);
}

}  // namespace

// ---------------------------------------------------------------- symbol
AttrResult enthGetAttrSymb(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  if (symbolLacks(code)) return kAttrNotHere;
  switch (code) {
    case 153: put(out, e->symbol); return kAttrDone;
    case 205: return getIntWord(e, 0, false, out);
    case 422: return getBaseName(e, out);
    case 512: return getReal(e, 0, out);
    case 532: return getReal(e, 1, out);
    case 603:
    case 607: return getPoint(e, 0, out);
    default: return getRest(db, e, code, out, true);
  }
}

AttrResult enthSetAttrSymb(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  if (symbolLacks(code)) return kAttrNotHere;
  switch (code) {
    case 153: return setMember(e, in);
    case 205: return kAttrNotHere;
    case 422: return sysDbSetEntString(db, e, static_cast<const char*>(in)) ? kAttrDone : kAttrFailed;
    case 512: return setReal(e, 0, in, kBox);
    case 532: return setReal(e, 1, in, kBox);
    case 603:
    case 607: return setPoint(e, 0, in, kBox);
    default: return setRest(db, e, code, in, true);
  }
}

// ---------------------------------------------------------------- symbol and picture references
AttrResult enthGetAttrRsym(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  if (symbolLacks(code)) return kAttrNotHere;
  switch (code) {
    case 205: return getIntWord(e, 0, false, out);
    case 422: return e->kind == kEntRsym ? getBaseName(e, out) : kAttrNotHere;
    case 512: return getReal(e, 0, out);
    case 532: return getReal(e, 1, out);
    case 603: return getPoint(e, 0, out);
    case 607:
    case 608:
    case 609:
    case 610: return getPoint(e, static_cast<uint16_t>(code - 606), out);
    default: return getRest(db, e, code, out, true);
  }
}

AttrResult enthSetAttrRsym(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  if (symbolLacks(code)) return kAttrNotHere;
  switch (code) {
    case 205: {
      uint32_t length = take<uint16_t>(in);  // the whole integer
      return setInt32(e, 0, &length, false);
    }
    case 422: return kAttrNotHere;
    case 512:
    case 532: return enthSymbolFrameMove(e, code, take<double>(in));
    case 603: return setPoint(e, 0, in, false);
    case 607:
    case 608:
    case 609:
    case 610: return setPoint(e, static_cast<uint16_t>(code - 606), in, kBox);
    default: return setRest(db, e, code, in, true);
  }
}

// ---------------------------------------------------------------- sheet
AttrResult enthGetAttrShet(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  switch (code) {
    case 133: return getIntByte(e, 0, 0, out);
    case 512: return getReal(e, 0, out);
    case 532: return getReal(e, 1, out);
    case 607:
    case 608:
    case 609:
    case 610: return getPoint(e, static_cast<uint16_t>(code - 607), out);
    default: return getRest(db, e, code, out, false);
  }
}

AttrResult enthSetAttrShet(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  switch (code) {
    case 133: return setIntByte(e, 0, 0, in, false);
    case 512:
    case 532: return enthSheetFrameMove(e, code, take<double>(in));
    case 607:
    case 608:
    case 609:
    case 610: return setPoint(e, static_cast<uint16_t>(code - 607), in, kBox);
    default: return setRest(db, e, code, in, false);
  }
}
