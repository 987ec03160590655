// Reader state shared by the readers of the native file: the revision of
// the file being loaded and its mark, and the parse of the picture
// information item that the load and the header read apply.
#pragma once

#include <cstdint>

#include "RkStore.h"

namespace nf {

constexpr size_t kRevisionBufferSize = 300;

// The revision of the file being loaded, read once per load.
struct LoadRevision {
  char text[kRevisionBufferSize] = {};
  bool read = false;
};
LoadRevision& loadRevision();

// The layers held by the entities the last entity-section read added and
// left standing, so that the load's layer step walks only the entities the
// drawing had before. Valid only after a read that went through the section.
struct ReadLayerTally {
  const DbCtrl* db = nullptr;
  const EntRecord* lastBefore = nullptr;  // the last entity in use before the read
  bool valid = false;
  bool used[kRkLayerCount] = {};      // held by any entity added
  bool usedReal[kRkLayerCount] = {};  // held by a real (not virtual) entity added
};
ReadLayerTally& readLayerTally();
// Notes the layer of an entity left standing (erased ones and layers out of
// range note nothing).
inline void tallyLayer(ReadLayerTally& t, const EntRecord* e) {
  if ((e->flags & kEntFlagErased) || e->layer < 1 || e->layer > kRkLayerCount) return;
  t.used[e->layer - 1] = true;
  if (!(e->flags & kEntFlagVirtual)) t.usedReal[e->layer - 1] = true;
}

// Moves the drawing's four illustration points by base point, scale and angle.
void moveIllustrationPoints(DbCtrl* db, const Vector& base, double scale, double angle);

}  // namespace nf

struct EntityHndl;
namespace nf {
// Moves, scales and turns the entity from one base point to another.
bool moveEntity(EntityHndl* h, const Vector* from, const Vector* to, double scale, double angle);

// The two revisions of this generation that the reference and symbol
// readers take.
bool nativeRevision(const char* text);

// Helpers of the entity-section readers, the file positioned after a
// record's kind byte (buffered reader):
// the file's annotation offset (item 9), 1.0 when absent;
double fileAnnotateOffset(int32_t file);
// passes over a record by its length field (32 bits for an embedded object);
bool skipRecord(int32_t file, uint8_t kind);
// the embedded object behind its entity's record, read when the record
// leaves room for one; the reader goes on at the record's end.
bool readObjectBehind(int32_t file, DbCtrl* db, EntRecord* e, int64_t recordEnd);
}  // namespace nf

struct ParamCopyBlock;
namespace nf {
// Records a parametric dimension's stored ID against its new one in the
// copy table, made on first use; when renumbering, a numbered dimension takes
// the drawing's next number (an unnumbered one stays unnumbered). False when
// the table cannot be made or grow.
bool enterParamCopy(ParamCopyBlock** table, DbCtrl* db, EntRecord* e, uint32_t storedId, bool renumber);
}  // namespace nf
