// The exported block readers and writers of a dimension named by a handle,
// the whole-record transfer, the value kind and the measured value. The
// mapping itself lives with the record-level transfers.
#include "RkDB32/dimension_blocks.h"

#include "RkDB32/access.h"
#include "RkDB32/attributes.h"
#include "RkDB32/value_text.h"
#include "RkKinds.h"
#include "dimension/blocks.h"

namespace {

// The highest point number the measuring code uses is 12 (value kinds 3 and 4 take the distance
// from point 4 to point 12), so an array of this size covers every index it reads.
constexpr uint16_t kAutoValuePoints = 14;  // points 1 to 14 are enough for every value kind

// A handle counts only when both its database and its entity are set; otherwise the result is
// null, which the callers turn into 0.
EntRecord* entityOf(const EntityHndl* h) { return h && h->db && h->ent ? h->ent : nullptr; }

// The leader-mode copy of DimnAttr belongs to these kinds.
bool keepsModeCopy(uint8_t kind) { return kind == kEntDiml || kind == kEntDimo || kind == kEntDims; }

// Block is deduced from both the buffer and the function pointer, so pairing a block with the
// wrong reader does not compile. Only nulls are checked here; any other refusal comes from the
// reader.
template <class Block>
int get(const EntityHndl* h, Block* out, bool (*read)(EntRecord*, Block*)) {
  EntRecord* e = entityOf(h);
  return e && out && read(e, out) ? 1 : 0;
}

template <class Block>
int put(const EntityHndl* h, const Block* in, bool (*write)(EntRecord*, const Block*)) {
  EntRecord* e = entityOf(h);
  return e && in && write(e, in) ? 1 : 0;
}

}  // namespace

RK_API int sysEnthGetDimnPointAttr(const EntityHndl* h, DimnPointAttr* out) { return get(h, out, rkdimn::readPointBlock); }
RK_API int sysEnthPutDimnPointAttr(const EntityHndl* h, const DimnPointAttr* in) {
  return put(h, in, rkdimn::writePointBlock);
}
RK_API int sysEnthGetDimnTermAttr(const EntityHndl* h, DimnTermAttr* out) { return get(h, out, rkdimn::readTermBlock); }
RK_API int sysEnthPutDimnTermAttr(const EntityHndl* h, const DimnTermAttr* in) {
  return put(h, in, rkdimn::writeTermBlock);
}
RK_API int sysEnthGetDimnLlinAttr(const EntityHndl* h, DimnLlinAttr* out) { return get(h, out, rkdimn::readLlinBlock); }
RK_API int sysEnthPutDimnLlinAttr(const EntityHndl* h, const DimnLlinAttr* in) {
  return put(h, in, rkdimn::writeLlinBlock);
}
RK_API int sysEnthGetDimnBreakAttr(const EntityHndl* h, DimnBreakAttr* out) {
  return get(h, out, rkdimn::readBreakBlock);
}
RK_API int sysEnthPutDimnBreakAttr(const EntityHndl* h, const DimnBreakAttr* in) {
  return put(h, in, rkdimn::writeBreakBlock);
}
RK_API int sysEnthGetDimnFormAttr(const EntityHndl* h, DimnFormAttr* out) { return get(h, out, rkdimn::readFormBlock); }
RK_API int sysEnthPutDimnFormAttr(const EntityHndl* h, const DimnFormAttr* in) {
  return put(h, in, rkdimn::writeFormBlock);
}
RK_API int sysEnthGetDimnTextAttr(const EntityHndl* h, DimnTextAttr* out) { return get(h, out, rkdimn::readTextBlock); }
RK_API int sysEnthPutDimnTextAttr(const EntityHndl* h, const DimnTextAttr* in) {
  return put(h, in, rkdimn::writeTextBlock);
}

// The chain stops at the first block that cannot be read, so after a 0 the earlier blocks of the
// output may already be filled, while font and leaderMode are still untouched.
RK_API int sysEnthGetDimnAttr(const EntityHndl* h, DimnAttr* out) {
  EntRecord* e = entityOf(h);
  if (!e || !out) return 0;
  bool ok = rkdimn::readPointBlock(e, &out->point) && rkdimn::readTermBlock(e, &out->term) &&
            rkdimn::readLlinBlock(e, &out->llin) && rkdimn::readBreakBlock(e, &out->broken) &&
            rkdimn::readFormBlock(e, &out->form) && rkdimn::readTextBlock(e, &out->text);
  if (!ok) return 0;
  // Every block read needed int 0 and int 1, so both bytes are there.
  out->font = rkIntByte(sysDbGetEntInt(e, 0), 0);
  // This is the byte attribute code 115 serves. For other kinds the caller's leaderMode stays as
  // it was, so it must not be taken as read.
  if (keepsModeCopy(e->kind)) out->leaderMode = rkIntByte(sysDbGetEntInt(e, 1), 3);
  return 1;
}

// Blocks are stored one by one up to the first refusal, and those already written stay written
// when the answer is 0.
RK_API int sysEnthPutDimnAttr(const EntityHndl* h, const DimnAttr* in) {
  EntRecord* e = entityOf(h);
  if (!e || !in) return 0;
  bool ok = rkdimn::writePointBlock(e, &in->point) && rkdimn::writeTermBlock(e, &in->term) &&
            rkdimn::writeLlinBlock(e, &in->llin) && rkdimn::writeBreakBlock(e, &in->broken) &&
            rkdimn::writeFormBlock(e, &in->form) && rkdimn::writeTextBlock(e, &in->text);
  if (!ok) return 0;
  // Byte 0 only: the flag bits share this integer in byte 3 and must survive the write.
  rkSetIntByte(sysDbGetEntInt(e, 0), 0, in->font);
  if (keepsModeCopy(e->kind)) rkSetIntByte(sysDbGetEntInt(e, 1), 3, in->leaderMode);
  return 1;
}

// Gives the stored kind unmapped, so 19 comes back as 19, not 10. On failure the output is not
// written.
RK_API int sysEnthGetDimnKind(const EntityHndl* h, uint8_t* out) {
  EntRecord* e = entityOf(h);
  IntNode* i1 = rkdimn::isDimension(e) ? sysDbGetEntInt(e, 1) : nullptr;
  if (!i1 || !out) return 0;
  *out = rkIntByte(i1, 0);
  return 1;
}

RK_API int tvsEnthDimnAutoValue(const EntityHndl* h, double* out) {
  uint8_t kind = 0;
  if (!out || !sysEnthGetDimnKind(h, &kind)) return 0;
  // Points the entity lacks read as the origin; the array never runs short.
  Vector points[kAutoValuePoints] = {};
  tvsEnthGetEnumPoints(h, points, kAutoValuePoints);
  // Kinds are mapped in this call: a stored 22 is measured as 16, so points 1 and 2 lying 10 apart
  // give 20. A kind still above 16 after mapping, such as 17, answers 0.
  return sysCalcDimnAutoValue(kind, points, out);
}
