// The BLOCKS and ENTITIES sections of an export: the arrow blocks, the walk
// over the drawing's entities with the block and hidden-entity rules, and
// the dispatcher that hands each entity to the writer of its kind. Kinds
// without a writer yet are skipped and not counted.
#include <cstring>
#include <string>

#include "RkDB32/access.h"
#include "RkKinds.h"
#include "dimension_writers.h"
#include "export_internal.h"
#include "annotations.h"
#include "symbols.h"
#include "hatch_writer.h"
#include "parts_list_writer.h"

namespace rk::dxfexport {

namespace {

constexpr uint16_t kEntFlagHidden = kEntFlagPoppedIn;  // marked hidden

bool noArrowBlocks(const DxfCvPrm* p) {
  if (p->outBlockSwitch == 0) return true;
  if (p->outBlockSwitch != 3) return false;
  const uint16_t twos[] = {p->outStdDimMode,  p->outCrunDimMode, p->outDhafDimMode, p->outOrddDimMode,
                           p->outRadDimMode,  p->outSsltDimMode, p->outRad3DimMode, p->outDiamDimMode,
                           p->outCutDimMode,  p->outAngDimMode};
  const uint16_t ones[] = {p->outAlenDimMode, p->outSymbolMode, p->outPointerMode, p->outFillMode,
                           p->outFillPictSwitch};
  for (uint16_t v : twos)
    if (v != 2) return false;
  for (uint16_t v : ones)
    if (v != 1) return false;
  return true;
}

int writeArrowBlocks(const DxfCvPrm* prm) {
  if (noArrowBlocks(prm)) return 1;
  const uint8_t M = kTargetMain;
  if (!putText(M, "  0\r\nBLOCK\r\n  8\r\n0\r\n  2\r\n_SMALL\r\n 70\r\n   0\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n") ||
      !put<"  0\r\nCIRCLE\r\n  8\r\n0\r\n  62\r\n0\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 40\r\n%.10f\r\n">(M, 0.1666666666) ||
      !dxfWriteBlockEnd(M, "0")) {
    return 0;
  }
  if (!r13()) return 1;
  return putText(M, "  0\r\nBLOCK\r\n  8\r\n0\r\n  2\r\n_OPEN30\r\n 70\r\n   0\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n  2\r\n_OPEN30\r\n"
                    "  1\r\n\r\n") &&
         putText(M, " 0\r\nLINE\r\n  8\r\n0\r\n  62\r\n0\r\n 10\r\n-1.0\r\n 20\r\n0.26794919\r\n 11\r\n0.0\r\n 21\r\n0.0\r\n") &&
         putText(M, " 0\r\nLINE\r\n  8\r\n0\r\n  62\r\n0\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 11\r\n-1.0\r\n 21\r\n-0.26794919\r\n") &&
         putText(M, " 0\r\nLINE\r\n  8\r\n0\r\n  62\r\n0\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 11\r\n-1.0\r\n 21\r\n0.0\r\n") &&
         dxfWriteBlockEnd(M, "0");
}

// The R13 LEADER of a leader line: its points and the style override that
// names the open arrow block.
int writeLeaderLine(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b) {
  DxfEntityStyle s;
  if (!dxfEntityStyle(e, prm, &s)) return 0;
  uint8_t t = targetOf(a, b);
  IntNode* head = sysDbGetEntInt(e, 0);
  uint16_t count = head ? rkIntLow(head) : 0;
  if (count > e->pointCount) count = e->pointCount;
  RealNode* size = sysDbGetEntReal(e, 0);
  double arrow = dxfScaleLength(size ? size->value : 0) * db->environment.pScale.factor;
  if (!put<"  0\r\nLEADER\r\n100\r\nAcDbEntity\r\n  8\r\n%s\r\n  6\r\n%s\r\n 62\r\n%d\r\n100\r\n">(t, s.layerName,
           s.lineType, s.colour) ||
      !put<"AcDbLeader\r\n   3\r\nSTANDARD\r\n  73\r\n3\r\n  76\r\n%d\r\n">(t, count)) {
    return 0;
  }
  for (uint16_t i = 0; i < count; i++) {
    PointNode* p = sysDbGetEntVect(e, i);
    Vector v = dxfTransformPoint({p->x, p->y});
    if (!put<" 10\r\n%.10f\r\n 20\r\n%.10f\r\n">(t, v.x, v.y)) return 0;
  }
  return putText(t, "1001\r\nACAD\r\n1000\r\nDSTYLE\r\n1002\r\n{\r\n1070\r\n     5\r\n1000\r\n_OPEN30\r\n1070\r\n    77\r\n"
                    "1070\r\n   147\r\n") &&
         put<"1070\r\n    40\r\n1040\r\n%.10f\r\n1070\r\n    41\r\n1040\r\n%.10f\r\n">(t, state().dimScale, arrow) &&
         put<"1070\r\n   176\r\n1070\r\n%d\r\n1002\r\n}\r\n">(t, s.colour);
}

// The MTEXT text of a leader text: line breaks as "\P", the other control
// pairs dropped; as long as the text needs.
std::string mtextOf(const char* text, size_t length) {
  std::string out;
  for (size_t i = 0; i < length && text[i]; i++) {
    if (text[i] == 0x1C) {
      if (i + 1 < length && text[i + 1] == 'n') out += "\\P";
      i++;
      continue;
    }
    out += text[i];
  }
  return out;
}

// The R13 LEADER and MTEXT of a leader text: the tip, the knee and the
// shelf's first unit, and the text beside the knee on its side.
int writeLeaderText(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b) {
  DxfEntityStyle s;
  if (!dxfEntityStyle(e, prm, &s)) return 0;
  uint8_t t = targetOf(a, b);
  PointNode *n1 = sysDbGetEntVect(e, 1), *n2 = sysDbGetEntVect(e, 2), *n3 = sysDbGetEntVect(e, 3);
  RealNode* size = sysDbGetEntReal(e, 7);
  if (!n1 || !n2 || !n3 || !size) return 0;
  Vector tip = dxfTransformPoint({n1->x, n1->y}), knee = dxfTransformPoint({n2->x, n2->y});
  Vector side = dxfTransformPoint({n3->x, n3->y});
  bool right = side.x - knee.x > 1e-6 || (std::fabs(side.x - knee.x) <= 1e-6 && !(knee.x < tip.x));
  double dir = right ? 1.0 : -1.0;
  double paper = db->environment.pScale.factor;
  double arrow = dxfScaleLength(size->value) * paper;
  StrAttr text{};
  if (!sysDbGetStrAttr(e, &text)) return 0;
  std::string body = text.text ? mtextOf(text.text, text.textLength) : std::string();
  double height = text.height * paper;
  EntParam holder{};
  holder.kind = kEntLtex;
  holder.ltex.text = text;
  sysDbFreeStrData(&holder);
  std::string keep;
  return putText(t, "  0\r\nLEADER\r\n100\r\nAcDbEntity\r\n") &&
         put<"  8\r\n%s\r\n100\r\nAcDbLeader\r\n  6\r\n%s\r\n 62\r\n%d\r\n">(t, s.layerName, s.lineType, s.colour) &&
         putText(t, "   3\r\nSTANDARD\r\n  73\r\n0\r\n  75\r\n0\r\n76\r\n3\r\n") &&
         put<" 10\r\n%.10f\r\n 20\r\n%.10f\r\n 10\r\n%.10f\r\n 20\r\n%.10f\r\n 10\r\n%.10f\r\n 20\r\n%.10f\r\n">(
             t, tip.x, tip.y, knee.x, knee.y, knee.x + dir, knee.y) &&
         putText(t, "1001\r\nACAD\r\n1000\r\nDSTYLE\r\n1002\r\n{\r\n1070\r\n     5\r\n1000\r\n_OPEN30\r\n1070\r\n    77\r\n"
                    "1070\r\n   147\r\n") &&
         put<"1070\r\n    40\r\n1040\r\n%.10f\r\n1070\r\n    41\r\n1040\r\n%.10f\r\n">(t, state().dimScale, arrow) &&
         put<"1070\r\n   147\r\n1040\r\n    0.1\r\n1070\r\n   176\r\n1070\r\n%d\r\n1002\r\n}\r\n">(t, s.colour) &&
         putText(t, "  0\r\nMTEXT\r\n100\r\nAcDbEntity\r\n") &&
         put<"  8\r\n%s\r\n  62\r\n%d\r\n100\r\nAcDbMText\r\n 40\r\n%.10f\r\n 41\r\n0.0\r\n">(t, s.layerName, s.colour,
             height) &&
         put<" 10\r\n%.10f\r\n 20\r\n%.10f\r\n 71\r\n%s\r\n 72\r\n   1\r\n">(t, knee.x + 2 * dir, knee.y,
             right ? "   7" : "   9") &&
         put<" 1\r\n%s\r\n 7\r\nSTANDARD\r\n">(t, textValue(body.c_str(), keep));
}

}  // namespace

// 1 when the entity was written or skipped, 0 on a write failure.
int dxfWriteEntity(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b) {
  ExportState& st = state();
  st.entityCount++;
  switch (e->kind) {
    case kEntFill:
    case kEntFileFill: return dxfWriteHatch(db, e, prm, a, b);
    case kEntPaint: return dxfIsTrianglePaint(e) ? dxfWriteSolid(db, e, prm, a, b) : dxfWriteHatch(db, e, prm, a, b);
    case kEntPlst: return dxfWritePlst(db, e, prm, a, b);
    case kEntLine:
    case kEntPont:
    case kEntCirc:
    case kEntArc:
    case kEntOval:
    case kEntEarc:
    case kEntHole:
    case kEntSpln: return writeFigure(db, e, prm, a, b);
    case kEntAtex: return dxfWriteTextEntity(db, e, prm, a, b);
    case kEntDiml:
    case kEntDima:
    case kEntDimo:
    case kEntDimr:
    case kEntDimb:
    case kEntDimd:
    case kEntDimc:
    case kEntDimk:
    case kEntDims: return dxfWriteDimension(db, e, prm, a, b);
    case kEntLlin: return r13() ? writeLeaderLine(db, e, prm, a, b) : dxfWriteLeaderLine(db, e, prm, a, b);
    case kEntLtex: return r13() ? writeLeaderText(db, e, prm, a, b) : dxfWriteLeaderText(db, e, prm, a, b);
    case kEntBaln: return dxfWriteBalloon(db, e, prm, a, b);
    case kEntMakr: return dxfWriteMark(db, e, prm, a, b);
    case kEntSymb: return dxfWriteSymbol(e, prm, a, b);
    case kEntRsym: return dxfWriteRefSymbol(db, e, prm, a, b);
    case kEntRpict: return dxfWriteRefPicture(e, prm, a, b);
    default: st.entityCount--; return 1;
  }
}

int dxfWriteBlocksAndEntities(DbCtrl* db, uint8_t modeByte, const DxfCvPrm* prm) {
  DxfCvPrm copy = *prm;
  ExportState& st = state();
  st.entityCount = 0;
  st.holeNumber = 0;
  resetDimensionState();
  resetSymbolNumbers();
  resetAnnotationNumbers();
  dxfResetHatchBlocks();
  dxfResetPlstBlocks();
  if (!db->entities.first) return 0;
  if (!dxfPutEntities("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n") ||
      !dxfPutMain("  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n") || !writeArrowBlocks(&copy) || !beginEntityWalk()) {
    return 0;
  }
  st.blockOpen = 0;
  st.refSymbol = 0;
  for (EntRecord* e = db->entities.lastUsed ? db->entities.first : nullptr; e; e = e->next) {
    bool skip = (e->kind == kEntRpict && modeByte == 0) || (e->flags & kEntFlagErased);
    if (!skip && st.blockOpen && e->symbol == 0) {
      if (!dxfWriteBlockEnd(kTargetMain, "0")) return 0;
      st.blockOpen = 0;
    }
    bool fillKind = e->kind == kEntFill || e->kind == kEntPaint || e->kind == kEntFileFill;
    if (!skip && copy.outHiddenPictSwitch == 0 && (e->flags & kEntFlagHidden) && !fillKind) skip = true;
    if (!skip) {
      uint16_t saved = copy.outBlockSwitch;
      if (e->kind >= kEntLlin && e->kind <= kEntMakr) {
        copy.outBlockSwitch = prm->outBlockSwitch == 0 || (prm->outBlockSwitch == 3 && prm->outPointerMode == 1) ? 0 : 1;
      }
      int ok = dxfWriteEntity(db, e, &copy, kTargetMain, kTargetEntities);
      copy.outBlockSwitch = saved;
      if (!ok) return 0;
    }
    if (e == db->entities.lastUsed) break;
  }
  if (st.blockOpen) {
    if (!dxfWriteBlockEnd(kTargetMain, "0")) return 0;
    st.blockOpen = 0;
  }
  return dxfPutMain("  0\r\nENDSEC\r\n") && dxfPutEntities("  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
}

}  // namespace rk::dxfexport
