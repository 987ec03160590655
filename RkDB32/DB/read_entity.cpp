// Reading one entity record of a native file into a new entity: the record
// is decoded whole within its length first (or, when its bytes lie in
// memory and it holds only points, reals, integers and a text, laid out
// where it lies), so that damage touches no pool; then every node is taken
// at once, filled, given its ID and undo mark, and committed only when all
// of it worked. Records written before
// leader-text shelves and dimension leader points were stored are
// completed once after reading.
#include <cmath>
#include <cstring>
#include <vector>

#include "DB/entity_ids.h"
#include "DB/entity_record.h"
#include "DB/read_buffer.h"
#include "DB/store.h"
#include "RkDB32/entity_file.h"
#include "RkDB32/extbox.h"
#include "RkDB32/undo.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkRtl32.h"

namespace rkdb {

namespace {

constexpr uint16_t kNewIdModes = kRkReadNewId | kRkReadMakeVirtual | kRkReadFreshIds;
constexpr uint16_t kNoUndoModes = kRkReadSkipVirtual | kRkReadFreshIds;
constexpr uint8_t kCompletedBit = 0x01;  // in byte 1 of the completion's integer
constexpr double kMovedTolerance = 1e-6;

// The kinds of this system and the file kind codes; none of later generations.
bool kindReadable(uint8_t kind) {
  return (kind >= kEntLine && kind <= kEntWinObj) || kind == kEntFileFill || kind == kEntFileParamrFillet ||
         kind == kEntFileSytx;
}

int64_t positionOf(const ByteSource& s) {
  return s.buffered ? xReadTell(s.file) : _llseek32(s.file, 0, 1);
}

// A run taken from a pool: its first and last nodes (null when empty).
template <class N>
struct Run {
  N* first;
  N* last;
};

// Everything taken for one record, none of it committed. Written by
// takeAll field by field (a zeroed record of this size would cost a
// string store per entity): the entity and text always, each run up to
// the first take that failed.
struct Taken {
  EntRecord* ent;
  Run<PropertyNode> props;
  Run<ParamDistNode> dists;
  Run<PointNode> points;
  Run<RealNode> reals;
  Run<IntNode> ints;
  Run<SubEntNode> subs;
  StrRecord* text;
};

template <class N>
bool takeRun(DbCtrl* db, NodePool<N>& pool, uint32_t n, Run<N>* out) {
  *out = {nullptr, nullptr};
  if (n == 0) return true;
  out->first = takeNodes(drawingHome(db), pool, n, &out->last);
  return out->first != nullptr;
}

// Makes a taken run part of its pool's in-use list.
template <class N>
void commitTaken(NodePool<N>& pool, const Run<N>& run) {
  if (run.last) pool.lastUsed = run.last;
}

// The nodes a record takes, sub-entities' shares included.
struct NodeCounts {
  uint32_t props = 0, dists = 0, points = 0, reals = 0, ints = 0, subs = 0;
};

NodeCounts countsOf(const DecodedRecord& r) {
  NodeCounts n{static_cast<uint32_t>(r.props.size()), static_cast<uint32_t>(r.dists.size()),
               static_cast<uint32_t>(r.points.size()), static_cast<uint32_t>(r.reals.size()),
               static_cast<uint32_t>(r.ints.size()),   static_cast<uint32_t>(r.subs.size())};
  for (const DecodedSub& s : r.subs) {
    n.points += static_cast<uint32_t>(s.points.size());
    n.reals += static_cast<uint32_t>(s.reals.size());
    n.ints += static_cast<uint32_t>(s.ints.size());
  }
  return n;
}

// Takes the runs of a record, with or without its entity node.
bool takeAll(DbCtrl* db, const NodeCounts& n, uint16_t textLength, Taken* t, bool withEntity) {
  t->ent = nullptr;
  t->text = nullptr;
  if (withEntity && !(t->ent = takeNodes(drawingHome(db), db->entities, 1))) return false;
  if (!takeRun(db, db->props, n.props, &t->props)) return false;
  if (!takeRun(db, db->paramDists, n.dists, &t->dists)) return false;
  if (!takeRun(db, db->points, n.points, &t->points)) return false;
  if (!takeRun(db, db->reals, n.reals, &t->reals)) return false;
  if (!takeRun(db, db->ints, n.ints, &t->ints)) return false;
  if (!takeRun(db, db->subs, n.subs, &t->subs)) return false;
  if (textLength && !(t->text = strReserve(drawingStrings(db), textLength))) return false;
  return true;
}

void fillHead(EntRecord* e, uint8_t kind, const RecordHead& h) {
  e->kind = kind;
  e->symbol = h.symbol;
  e->flags = h.flags & kRecordFlagsWritten;
  e->id = h.id;
  e->color1 = h.color1;
  e->color2 = h.color2;
  e->virtualColor = h.virtualColor;
  e->lineType = h.lineType;
  e->pen1 = h.pen1;
  e->pen2 = h.pen2;
  e->groupSet = h.groupSet;
  e->layer = h.layer;
}

// The entity's own chains and its sub-entities from the decoded record.
void fillChains(EntRecord* e, const DecodedRecord& r, const Taken& t, const char* text, uint16_t textLength) {
  PropertyNode* p = t.props.first;
  for (const PropDataRec& v : r.props) p->prop = v, p = p->next;
  e->propCount = static_cast<uint16_t>(r.props.size());
  e->props = t.props.first;  // null when the section was empty
  ParamDistNode* d = t.dists.first;
  for (const DecodedParamDist& v : r.dists) d->first = v.first, d->second = v.second, d->entityId = v.entityId, d = d->next;
  e->paramDistCount = static_cast<uint16_t>(r.dists.size());
  e->paramDists = t.dists.first;
  PointNode* pt = t.points.first;
  for (const Vector& v : r.points) pt->x = v.x, pt->y = v.y, pt = pt->next;
  e->pointCount = static_cast<uint16_t>(r.points.size());
  e->points = r.points.empty() ? nullptr : t.points.first;  // the run may hold only sub-entities' nodes
  RealNode* rl = t.reals.first;
  for (double v : r.reals) rl->value = v, rl = rl->next;
  e->realCount = static_cast<uint16_t>(r.reals.size());
  e->reals = r.reals.empty() ? nullptr : t.reals.first;
  IntNode* in = t.ints.first;
  for (uint32_t v : r.ints) in->value = v, in = in->next;
  e->intCount = static_cast<uint16_t>(r.ints.size());
  e->ints = r.ints.empty() ? nullptr : t.ints.first;
  e->subCount = static_cast<uint16_t>(r.subs.size());
  e->subs = t.subs.first;
  fillSubEnts(t.subs.first, r.subs, pt, rl, in);
  e->textLength = t.text ? textLength : 0;
  e->text = t.text;
  if (t.text) std::memcpy(rkStrText(t.text), text, textLength);
}

// The entity's chains straight from a record laid out in memory; a point
// run of a record without points is empty, as are the others.
void fillInPlace(EntRecord* e, const InPlaceRecord& r, const Taken& t) {
  PointNode* pt = t.points.first;
  for (uint32_t k = 0; k < r.pointCount; ++k, pt = pt->next) {
    Vector v = pointInPlace(r.points, k);
    pt->x = v.x, pt->y = v.y;
  }
  e->pointCount = r.pointCount;
  e->points = t.points.first;
  RealNode* rl = t.reals.first;
  for (uint32_t k = 0; k < r.realCount; ++k, rl = rl->next) rl->value = realInPlace(r.reals, k);
  e->realCount = r.realCount;
  e->reals = t.reals.first;
  IntNode* in = t.ints.first;
  for (uint32_t k = 0; k < r.intCount; ++k, in = in->next) in->value = intInPlace(r.ints, k);
  e->intCount = r.intCount;
  e->ints = t.ints.first;
  e->textLength = r.textLength;
  e->text = t.text;
  if (t.text) std::memcpy(rkStrText(t.text), r.text, r.textLength);
}

// Makes every taken run part of its pool (and a taken entity the last in use).
void commitAll(DbCtrl* db, const Taken& t) {
  commitTaken(db->props, t.props);
  commitTaken(db->paramDists, t.dists);
  commitTaken(db->points, t.points);
  commitTaken(db->reals, t.reals);
  commitTaken(db->ints, t.ints);
  commitTaken(db->subs, t.subs);
  if (!t.ent) return;
  if (t.text) strSetOwner(t.text, t.ent);
  db->entities.lastUsed = t.ent;
}

// Gives back what an uncommitted read holds: the runs stay free where they
// were taken; the text record and any undo marks go back.
void giveBack(DbCtrl* db, Taken& t) {
  if (t.text) strRelease(drawingStrings(db), t.text);
  if (t.ent) {
    releaseNow(db->undoPool, t.ent->undoSteps, t.ent->undoCount);
    resetEntRecord(t.ent, true);
  }
}

// The new ID and the undo mark the mode asks for; false when refused.
bool identify(DbCtrl* db, EntRecord* e, uint16_t mode) {
  if (!(mode & kNewIdModes)) return true;
  if (mode & (kRkReadNewId | kRkReadMakeVirtual)) e->groupSet = 0;
  if (!dbAssignEntityID(db, e, nullptr)) return false;
  return (mode & kNoUndoModes) || sysDbSetUndoFlag(db, e) == 1;
}

PointNode* pointAt(EntRecord* e, uint32_t k) { return chainAt(e->points, e->pointCount, k); }
RealNode* realAt(EntRecord* e, uint32_t k) { return chainAt(e->reals, e->realCount, k); }
IntNode* intAt(EntRecord* e, uint32_t k) { return chainAt(e->ints, e->intCount, k); }

bool completed(const IntNode* n) { return rkIntByte(n, 1) & kCompletedBit; }
void markCompleted(IntNode* n) { rkSetIntByte(n, 1, static_cast<uint8_t>(rkIntByte(n, 1) | kCompletedBit)); }

void completeLeaderText(DbCtrl* db, EntRecord* e) {
  IntNode* flag = intAt(e, 1);
  PointNode *p2 = pointAt(e, 2), *p3 = pointAt(e, 3);
  if (!flag || completed(flag) || !p2 || !p3) return;
  Vector before{p3->x, p3->y};
  sysDbSetLtexRefPoint(db->id, e);
  Vector now{p3->x, p3->y};
  if (!sysVclcCheckEquPnt(&now, &before)) {
    p3->y = p2->y;
    sysDbSetLtexRefPoint(db->id, e);
  }
  markCompleted(flag);
}

// The point of a dimension's leader placed one unit beside its anchor:
// {moved point, anchor point, whether the offsets follow the move}.
struct LeaderPoints {
  uint32_t moved, anchor;
  bool offsets;
};

bool leaderPointsOf(uint8_t kind, LeaderPoints* out) {
  switch (kind) {
    case kEntDiml: *out = {11, 13, false}; return true;
    case kEntDima:
    case kEntDimk: *out = {10, 11, false}; return true;
    case kEntDimr:
    case kEntDimd: *out = {3, 4, true}; return true;
    case kEntDimc: *out = {4, 5, true}; return true;
    default: return false;
  }
}

void completeDimension(EntRecord* e) {
  LeaderPoints lp{};
  IntNode *mode = intAt(e, 1), *flag = intAt(e, 3);
  if (!leaderPointsOf(e->kind, &lp) || !mode || !flag || completed(flag)) return;
  uint8_t leader = rkIntByte(mode, 3);
  if (leader != 2 && leader != 3) return;
  PointNode *moved = pointAt(e, lp.moved), *anchor = pointAt(e, lp.anchor);
  if (!moved || !anchor) return;
  double vx = leader == 2 ? 1.0 : -1.0;
  Vector d{anchor->x + vx - moved->x, anchor->y - moved->y};
  moved->x = anchor->x + vx;
  moved->y = anchor->y;
  RealNode *vertical = realAt(e, 5), *horizontal = realAt(e, 6);
  if (lp.offsets && vertical && horizontal && (std::fabs(d.x) > kMovedTolerance || std::fabs(d.y) > kMovedTolerance)) {
    vertical->value += d.y;
    horizontal->value += d.x;
  }
  markCompleted(flag);
}

void completeAfterReading(DbCtrl* db, EntRecord* e) {
  if (e->kind == kEntLtex) {
    completeLeaderText(db, e);
  } else {
    completeDimension(e);
  }
}

// Reads the record's length field; false (with the damage) when it cannot.
bool readLength(const ByteSource& src, uint8_t kind, uint64_t* length, Damage* damage) {
  uint8_t read[4] = {};
  uint32_t n = kind == kEntWinObj ? 4 : 2;
  const uint8_t* b = src.buffered ? xReadSpan(src.file, n) : nullptr;
  if (!b) {
    int32_t got = src.read(read, n);
    if (got < 0) *damage = Damage::kReadError;
    if (got >= 0 && static_cast<uint32_t>(got) < n) *damage = Damage::kTruncated;
    if (got != static_cast<int32_t>(n)) return false;
    b = read;
  }
  *length = n == 4 ? u32At(b) : u16At(b);
  return true;
}

// A record of the buffered reader is read with one call and decoded from
// memory; an embedded object's record is not, as its object follows the
// entity's own fields within the length and is read from the file.
bool wholeRecord(const ByteSource& src, uint8_t kind) { return src.buffered && kind != kEntWinObj; }

struct RecordBytes {
  const uint8_t* data = nullptr;
  uint32_t available = 0;  // fewer than the length when the file ends inside the record
};

// The record's bytes after its length field: where they lie in the reader's
// buffer, or read into the one buffer kept for them; false on a read error.
bool readWhole(const ByteSource& src, uint64_t length, RecordBytes* out) {
  if (const uint8_t* span = xReadSpan(src.file, static_cast<uint32_t>(length))) {
    out->data = span;
    out->available = static_cast<uint32_t>(length);
    return true;
  }
  static std::vector<uint8_t> buffer;
  if (buffer.size() < length) buffer.resize(length);
  int32_t got = src.read(buffer.data(), static_cast<uint32_t>(length));
  if (got < 0) return false;
  out->data = buffer.data();
  out->available = static_cast<uint32_t>(got);
  return true;
}

int refuse(int64_t offset, Damage d) {
  reportDamage(offset, d);
  return 0;
}

// Gives the new entity its ID and undo mark and commits it; 0 when refused.
int finish(DbCtrl* db, Taken& t, uint16_t mode) {
  if (!identify(db, t.ent, mode)) {
    giveBack(db, t);
    return 0;
  }
  commitAll(db, t);
  completeAfterReading(db, t.ent);
  return 1;
}

// What the in-place reads answer when they read nothing: the record's
// bytes are not all at hand, or they are but need the decoder.
constexpr int kNotAtHand = -1;
constexpr int kNotInPlace = -2;

// Reads a record whose bytes are all at hand and whose sections need no
// decoded copy; kNotInPlace when it is not such a record (nothing done),
// else what the read answers. The bytes stay valid across the takes: nothing a take
// does reads through the buffer.
int readInPlace(const uint8_t* data, uint32_t length, uint8_t kind, uint16_t mode, DbCtrl* db, uint32_t* id) {
  InPlaceRecord r;
  if (!layOutInPlace(data, length, &r)) return kNotInPlace;
  if ((mode & kRkReadSkipVirtual) && (r.head.flags & kEntFlagVirtual)) return 2;
  if ((mode & kRkReadMakeVirtual) && !isParamDimensionKind(kind)) r.head.flags |= kEntFlagVirtual;
  NodeCounts n;
  n.points = r.pointCount, n.reals = r.realCount, n.ints = r.intCount;
  Taken t;
  if (!takeAll(db, n, r.textLength, &t, true)) {
    giveBack(db, t);
    dbShowOutOfMemory();
    return 0;
  }
  fillHead(t.ent, kind, r.head);
  fillInPlace(t.ent, r, t);
  if (id) *id = r.head.id;
  return finish(db, t, mode);
}

// A record lying whole in the read buffer is looked at where it lies and
// passed only when it is read in place; kNotAtHand or kNotInPlace (nothing
// passed) otherwise.
int readBufferedInPlace(const ByteSource& src, uint8_t kind, uint16_t mode, DbCtrl* db, uint32_t* id) {
  uint32_t available = 0;
  const uint8_t* at = xReadPeek(src.file, &available);
  if (!at || available < 2) return kNotAtHand;
  uint32_t length = static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8);
  if (length > available - 2) return kNotAtHand;
  int r = readInPlace(at + 2, length, kind, mode, db, id);
  if (r >= 0) xReadPass(2 + length);
  return r;
}

int readEntityFrom(const ByteSource& src, uint8_t kind, uint16_t mode, const char* name, DbCtrl* db, uint32_t* id) {
  if (!hasPools(db)) return 0;
  bool laidOut = false;  // the in-place layout has already refused these bytes
  if (wholeRecord(src, kind) && kindReadable(kind) && !(kind == kEntSymb && name)) {
    int r = readBufferedInPlace(src, kind, mode, db, id);
    if (r >= 0) return r;
    laidOut = r == kNotInPlace;
  }
  int64_t offset = positionOf(src) - 1;  // the kind byte
  if (!kindReadable(kind)) return refuse(offset, Damage::kBadKind);
  uint64_t length = 0;
  Damage damage = Damage::kNone;
  if (!readLength(src, kind, &length, &damage)) return refuse(offset, damage);
  if (length < kRecordMinLength) return refuse(offset, Damage::kShortLength);
  RecordBytes whole;
  if (wholeRecord(src, kind) && !readWhole(src, length, &whole)) return refuse(offset, Damage::kReadError);
  if (!laidOut && whole.data && whole.available == length && !(kind == kEntSymb && name)) {
    int r = readInPlace(whole.data, whole.available, kind, mode, db, id);
    if (r >= 0) return r;
  }
  RecordCursor c = whole.data ? RecordCursor(whole.data, whole.available, length) : RecordCursor(src, length);
  // One decoded record serves every read: its vectors keep their room.
  static DecodedRecord reused;
  DecodedRecord& r = reused;
  r.clear();
  if (!readHead(c, &r.head)) return refuse(offset, c.damage());
  if ((mode & kRkReadSkipVirtual) && (r.head.flags & kEntFlagVirtual)) {
    return c.skip(c.remaining()) ? 2 : refuse(offset, c.damage());
  }
  if ((mode & kRkReadMakeVirtual) && !isParamDimensionKind(kind)) r.head.flags |= kEntFlagVirtual;
  bool replace = kind == kEntSymb && name;
  size_t nameLength = replace ? std::strlen(name) + 1 : 0;
  if (replace && nameLength > kStrMaxLength) return refuse(offset, Damage::kNameTooLong);
  SectionRules rules;
  rules.skipProps = mode & kRkReadSkipVirtual;
  rules.skipDists = mode & (kRkReadSkipVirtual | kRkReadNoParamDists);
  rules.skipText = replace;
  readSections(c, rules, &r);
  if (c.ok() && c.remaining() != 0 && kind != kEntWinObj) c.fail(Damage::kLengthMismatch);
  if (!c.ok()) return refuse(offset, c.damage());

  const char* text = r.text.data();
  uint16_t textLength = r.hasText ? static_cast<uint16_t>(r.text.size()) : 0;
  if (replace && (r.mask & kSecText)) {
    text = name;
    textLength = static_cast<uint16_t>(nameLength);
    if (!r.ints.empty()) r.ints[0] = (r.ints[0] & 0xFFFF0000u) | textLength;
  }
  Taken t;
  if (!takeAll(db, countsOf(r), textLength, &t, true)) {
    giveBack(db, t);
    dbShowOutOfMemory();
    return 0;
  }
  fillHead(t.ent, kind, r.head);
  fillChains(t.ent, r, t, text, textLength);
  if (id) *id = r.head.id;
  return finish(db, t, mode);
}

int readSubEntitiesInto(const ByteSource& src, DbCtrl* db, EntRecord* ent) {
  if (!hasPools(db) || !ent || ent->subCount) return 0;
  int64_t offset = positionOf(src) - 1;
  uint64_t length = 0;
  Damage damage = Damage::kNone;
  if (!readLength(src, 0, &length, &damage)) return refuse(offset, damage);
  if (length < kRecordMinLength) return refuse(offset, Damage::kShortLength);
  RecordCursor c(src, length);
  DecodedRecord r;
  c.skip(kRecordHeadBytes);
  readSubSectionOnly(c, &r.subs);
  if (c.ok() && c.remaining() != 0) c.fail(Damage::kLengthMismatch);
  if (!c.ok()) return refuse(offset, c.damage());
  Taken t;
  if (!takeAll(db, countsOf(r), 0, &t, false)) {
    dbShowOutOfMemory();
    return 0;
  }
  fillSubEnts(t.subs.first, r.subs, t.points.first, t.reals.first, t.ints.first);
  ent->subs = t.subs.first;
  ent->subCount = static_cast<uint16_t>(r.subs.size());
  commitAll(db, t);
  return 1;
}

}  // namespace

}  // namespace rkdb

RK_API int readEntity(int32_t file, uint8_t kind, uint16_t mode, const char* replacementName, DbCtrl* db,
                      uint32_t* id) {
  try {
    return rkdb::readEntityFrom({file, true}, kind, mode, replacementName, db, id);
  } catch (...) {
    return 0;  // no room for the decoded record: nothing was committed
  }
}

RK_API int readSymbolSubEntity(int32_t file, DbCtrl* db, EntRecord* ent) {
  try {
    return rkdb::readSubEntitiesInto({file, false}, db, ent);
  } catch (...) {
    return 0;
  }
}
