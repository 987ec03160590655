// The MLINE entities and MLINESTYLE objects of the DXF import: MLINEs are
// collected while ENTITIES is read (through the block chain they stand
// under, one record per array cell) and their styles read from the OBJECTS
// section, for the build at OBJECTS. Records come from the kernel's
// allocation calls and hold only what the file gave, never a declared count.
#include <cmath>
#include <cstring>
#include <vector>

#include "RkDXF32/import_blocks.h"
#include "RkSys32.h"
#include "entity_put.h"
#include "import_internal.h"

namespace {

using namespace rk::dxfimport;

// The count a group declares, kept in 16 bits.
long declaredCount(const DxfGroup* g) {
  long n = valueInt(g);
  return n < 0 ? 0 : n > 0xFFFF ? 0xFFFF : n;
}

// ---------------------------------------------------------------- MLINE
struct MlineRead {
  DxfMline head{};                 // the fields of the record but its vertices
  long declared = -1;              // group 72; no vertex is taken before it
  std::vector<Vector> vertices;    // those given, at most `declared`
  size_t next = 0;
};

Vector* vertexAt(MlineRead& m) {
  if (m.declared < 0 || m.next >= static_cast<size_t>(m.declared)) return nullptr;
  if (m.vertices.size() <= m.next) m.vertices.resize(m.next + 1, Vector{0, 0});
  return &m.vertices[m.next];
}

void mlineGroup(MlineRead& m, const DxfGroup* g, const DxfXform* chain) {
  DxfMline& h = m.head;
  switch (g->code) {
    case 2: copyCut(h.styleName, sizeof h.styleName, g->value); break;
    case 8: copyCut(h.layerName, sizeof h.layerName, g->value); break;
    case 40: h.scale = valueReal(g); break;
    case 67: if (!chain->parent) h.paperSpace = static_cast<uint16_t>(valueInt(g)); break;
    case 70: h.justification = static_cast<uint8_t>(valueInt(g)); break;
    case 71: h.closed = valueInt(g) == 3 ? 1 : 0; break;
    case 72:
      m.declared = declaredCount(g);
      m.vertices.clear();
      m.next = 0;
      break;
    case 73: h.elementCount = static_cast<uint16_t>(declaredCount(g)); break;
    case 11: if (Vector* v = vertexAt(m)) v->x = valueReal(g); break;
    case 21:
      if (Vector* v = vertexAt(m)) v->y = valueReal(g), m.next++;
      break;
    default: break;
  }
}

// Where a positive offset runs, relative to the travel, decided where the
// MLINE was drawn: by the side of its first segment on which (x0 + 1,
// y0 + 1) lies, the right when that point is on the line. A mirroring
// chain turns it over; other maps keep it.
int8_t positiveSide(const std::vector<Vector>& v, bool mirrored) {
  int8_t side = 1;
  for (size_t i = 0; i + 1 < v.size(); i++) {
    Vector u{v[i + 1].x - v[i].x, v[i + 1].y - v[i].y};
    double l = std::hypot(u.x, u.y);
    if (l < 1e-12) continue;
    double c = (u.x - u.y) / l;  // cross(u, (1, 1)) of the unit direction
    side = std::fabs(c) < 1e-12 ? -1 : c > 0 ? 1 : -1;
    break;
  }
  return mirrored ? static_cast<int8_t>(-side) : side;
}

// The last record of the MLINE list, for appending in file order.
DxfMline*& lastMline() {
  static DxfMline* last = nullptr;
  return last;
}

void appendMline(DxfMline* m) {
  DxfImportContext* ctx = dxfContext();
  if (!ctx->mlines) ctx->mlines = m;
  else lastMline()->next = m;
  lastMline() = m;
}

// One record of the MLINE for one array cell; 0 when memory is out.
int keepMline(const MlineRead& m, const std::vector<Vector>& points, Vector offset, double scale) {
  auto* r = static_cast<DxfMline*>(sysKrnlGlobalAllocPtr(0x42, sizeof(DxfMline)));
  if (!r) return 0;
  *r = m.head;
  r->scale = scale;
  r->vertexCount = static_cast<uint16_t>(points.size());
  r->vertices = nullptr;
  r->next = nullptr;
  if (!points.empty()) {
    r->vertices = static_cast<Vector*>(sysKrnlGlobalAllocPtr(0x42, points.size() * sizeof(Vector)));
    if (!r->vertices) r->vertexCount = 0;  // kept without vertices, passed over by the build
    for (size_t i = 0; r->vertices && i < points.size(); i++)
      r->vertices[i] = {points[i].x + offset.x, points[i].y + offset.y};
  }
  appendMline(r);
  return 1;
}

// ---------------------------------------------------------------- MLINESTYLE
struct StyleRead {
  DxfMlineStyle head{};
  bool fillSeen = false;
  long declared = -1;                      // group 71; no element is taken before it
  std::vector<DxfMlineElement> elements;   // those given, at most `declared`
  size_t next = 0;                         // the element groups 49, 62 and 6 fill
};

DxfMlineElement* elementAt(StyleRead& s) {
  if (s.declared < 0 || s.next >= static_cast<size_t>(s.declared)) return nullptr;
  if (s.elements.size() <= s.next) s.elements.resize(s.next + 1, DxfMlineElement{0, 0, 0});
  return &s.elements[s.next];
}

void styleGroup(StyleRead& s, const DxfGroup* g) {
  DxfMlineStyle& h = s.head;
  switch (g->code) {
    case 2: copyCut(h.name, sizeof h.name, g->value); break;
    case 70: h.flags = static_cast<uint16_t>(valueInt(g)); break;
    case 51: h.startAngle = valueReal(g); break;
    case 52: h.endAngle = valueReal(g); break;
    case 62:
      if (!s.fillSeen) {
        h.fillColor = static_cast<uint16_t>(valueInt(g));
        s.fillSeen = true;
      } else if (DxfMlineElement* e = elementAt(s)) {
        e->color = static_cast<uint16_t>(dxfColorMap(g) & 0xFF);
      }
      break;
    case 71:
      s.declared = declaredCount(g);
      s.elements.clear();
      s.next = 0;
      break;
    case 49: if (DxfMlineElement* e = elementAt(s)) e->offset = valueReal(g); break;
    case 6:
      if (DxfMlineElement* e = elementAt(s)) e->lineType = dxfLineTypeNumber(g->value), s.next++;
      break;
    default: break;
  }
}

// Appends the style read; 0 when memory is out.
int keepStyle(const StyleRead& s, DxfMlineStyle*** tail) {
  auto* r = static_cast<DxfMlineStyle*>(sysKrnlGlobalAllocPtr(0x42, sizeof(DxfMlineStyle)));
  if (!r) return 0;
  *r = s.head;
  r->elementCount = static_cast<uint16_t>(s.elements.size());
  r->elements = nullptr;
  r->next = nullptr;
  if (!s.elements.empty()) {
    r->elements = static_cast<DxfMlineElement*>(sysKrnlGlobalAllocPtr(0x42, s.elements.size() * sizeof(DxfMlineElement)));
    if (!r->elements) {
      sysKrnlGlobalFreePtr(r);
      return 0;
    }
    std::memcpy(r->elements, s.elements.data(), s.elements.size() * sizeof(DxfMlineElement));
  }
  **tail = r;
  *tail = &r->next;
  return 1;
}

// ---------------------------------------------------------------- readers
int readMline(int32_t file, DxfGroup* current, DxfXform* chain, DxfCvPrm* prm) {
  DxfImportContext* ctx = dxfContext();
  MlineRead m;
  m.head.scale = 1.0;
  if (!readEntityGroups(file, current, [&](const DxfGroup* g) { mlineGroup(m, g, chain); })) return 0;
  m.head.insertLayer = ctx->insertLayer;
  m.head.blockColor = ctx->blockColor;
  m.head.blockLineType = ctx->blockLineType;
  m.head.side = positiveSide(m.vertices, mirroredChain(chain, prm->inDimStyleSwitch));
  // Built after the chain is gone: the vertices and the scale go through it now.
  std::vector<Vector> points = m.vertices;
  dxfApplyXform(chain, static_cast<int>(points.size()), points.data(), prm->inDimStyleSwitch);
  double scale = m.head.scale < 0 ? -dxfScaleLength(chain, m.head.scale, 0) : dxfScaleLength(chain, m.head.scale, 0);
  int columns = chain->columns ? chain->columns : 1, rows = chain->rows ? chain->rows : 1;
  for (int i = 0; i < columns; i++) {
    for (int j = 0; j < rows; j++) {
      if (ctx->inBlock && !dxfSpendExpansion(1)) return 0;
      if (!keepMline(m, points, cellOffset(chain, i, j), scale)) return 0;
    }
  }
  return 1;
}

int readStyles(DxfGroup* objects) {
  DxfImportContext* ctx = dxfContext();
  DxfMlineStyle** tail = &ctx->mlineStyles;
  while (*tail) tail = &(*tail)->next;
  StyleRead s;
  bool open = false;
  for (const DxfGroup* g = objects; g; g = g->next) {
    bool starts = g->code == 100 && std::strcmp(g->value, "AcDbMlineStyle") == 0;
    // A style ends where the next one starts, and at the next object.
    if (open && (starts || g->code == 0)) {
      if (!keepStyle(s, &tail)) return 0;
      open = false;
    }
    if (starts) {
      s = StyleRead{};
      open = true;
    } else if (open) {
      styleGroup(s, g);
    }
  }
  if (open && !keepStyle(s, &tail)) return 0;
  return 1;
}

}  // namespace

RK_API int dxfReadMline(int32_t file, DrawingId, DxfGroup* current, DxfXform* chain, DxfCvPrm* prm) {
  if (!current || !chain || !prm) return 0;
  return unlessOutOfMemory([&] { return readMline(file, current, chain, prm); });
}

RK_API int dxfReadMlineStyles(DbCtrl*, DxfGroup* objects, DxfCvPrm*) {
  return unlessOutOfMemory([&] { return readStyles(objects); });
}

RK_API void dxfFreeMlines(void) {
  DxfImportContext* ctx = dxfContext();
  for (DxfMline* m = ctx->mlines; m;) {
    DxfMline* next = m->next;
    if (m->vertices) sysKrnlGlobalFreePtr(m->vertices);
    sysKrnlGlobalFreePtr(m);
    m = next;
  }
  ctx->mlines = nullptr;
  lastMline() = nullptr;
}

RK_API void dxfFreeMlineStyles(void) {
  DxfImportContext* ctx = dxfContext();
  for (DxfMlineStyle* s = ctx->mlineStyles; s;) {
    DxfMlineStyle* next = s->next;
    if (s->elements) sysKrnlGlobalFreePtr(s->elements);
    sysKrnlGlobalFreePtr(s);
    s = next;
  }
  ctx->mlineStyles = nullptr;
}
