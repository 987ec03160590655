// The section driver of the DXF import: each section of the work file to
// its reader in file order, the ENTITIES loop under one undo step, and the
// end after ENTITIES for versions before AC1012 (later ones go on to
// OBJECTS). BLOCKS is read to its end until the block index exists.
#include <cstring>
#include <strings.h>

#include "RkDB32/undo.h"
#include "RkDXF32/import_steps.h"
#include "import_internal.h"

namespace {

enum Section { kHeader = 0, kTables = 1, kBlocks = 2, kEntities = 3, kObjects = 4, kClasses = 5 };

// The section as a list up to its "ENDSEC", handed to `reader` (or dropped).
int readWholeSection(DbCtrl* db, int32_t file, DxfCvPrm* prm, int (*reader)(DbCtrl*, DxfGroup*, DxfCvPrm*)) {
  DxfGroup* list = dxfReadGroupsUntil(file, 0, "ENDSEC");
  if (!list) return 0;
  int ok = reader ? reader(db, list, prm) : 1;
  dxfFreeGroups(list);
  return ok ? 1 : 0;
}

// Until the block index is built, BLOCKS is passed over to its end.
int skipBlocks(int32_t file) {
  DxfGroup current{};
  return dxfSkipUntil(file, 0, "ENDSEC", &current) == 1 ? 1 : 0;
}

bool beforeAc1012(const char* version) { return strcasecmp(version, "AC1012") < 0; }

}  // namespace

RK_API int dxfReadSections(DbCtrl* db, int32_t file, DxfCvPrm* prm) {
  DxfImportContext* ctx = dxfContext();
  ctx->insertLayer = 0;
  ctx->inBlock = 0;
  ctx->blockIndex = nullptr;
  ctx->extColor = db->defaults.dimension.color;
  for (;;) {
    switch (dxfReadSectionName(file)) {
      case kHeader:
        if (!readWholeSection(db, file, prm, dxfReadHeader)) return 0;
        break;
      case kTables:
        if (!readWholeSection(db, file, prm, dxfReadTables)) return 0;
        break;
      case kClasses:
        if (!readWholeSection(db, file, prm, nullptr)) return 0;
        break;
      case kBlocks:
        if (!skipBlocks(file)) return 0;
        break;
      case kEntities: {
        ctx->modelCount = ctx->paperCount = 0;
        ctx->mlines = nullptr;
        if (!sysDbUndoStart(db->id)) return 0;
        int r = dxfReadEntities(db, file, prm);
        if (beforeAc1012(ctx->version)) return r;
        if (!r) return 0;
        break;
      }
      case kObjects:
        // MLINE entities are not kept yet, so the section is only read.
        return readWholeSection(db, file, prm, nullptr);
      default:
        return 0;
    }
  }
}

RK_API int dxfReadEntities(DbCtrl* db, int32_t file, DxfCvPrm* prm) {
  DxfXform* root = dxfNewRootXform();
  if (!root) return 0;
  DxfGroup current{};
  int result = 0;
  if (dxfReadGroup(file, &current) == 1) {
    int r;
    while ((r = dxfReadEntity(file, db->id, &current, root, prm, dxfContext()->blockIndex)) == 0) {
    }
    result = r == 1 ? 1 : 0;
  }
  dxfFreeXformChain(root);
  return result;
}
