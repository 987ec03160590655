// The section driver of the DXF import: each section of the work file to
// its reader in file order, BLOCKS indexed for the INSERTs, the ENTITIES
// loop under one undo step, and the end after ENTITIES for versions before
// AC1012; later ones go on to OBJECTS, where the collected MLINEs are built.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "RkDB32/undo.h"
#include "RkDXF32/import_blocks.h"
#include "RkPlatform.h"
#include "RkWin.h"
#include "import_internal.h"

namespace {

enum Section { kHeader = 0, kTables = 1, kBlocks = 2, kEntities = 3, kObjects = 4, kClasses = 5, kEndOfFile = 6 };
constexpr int kReadAtEnd = 2;  // read, and the end-of-file group already taken

// The section as a list up to its "ENDSEC", handed to `reader` (or dropped).
int readWholeSection(DbCtrl* db, int32_t file, DxfCvPrm* prm, int (*reader)(DbCtrl*, DxfGroup*, DxfCvPrm*)) {
  DxfGroup* list = dxfReadGroupsUntil(file, 0, "ENDSEC");
  if (!list) return 0;
  int ok = reader ? reader(db, list, prm) : 1;
  dxfFreeGroups(list);
  return ok ? 1 : 0;
}

bool beforeAc1012(const char* version) { return strcasecmp(version, "AC1012") < 0; }

// OBJECTS after collected MLINEs: their styles, then the MLINEs built.
int readObjects(DbCtrl* db, int32_t file, DxfCvPrm* prm) {
  DxfImportContext* ctx = dxfContext();
  if (!ctx->mlines) return readWholeSection(db, file, prm, nullptr);
  dxfFreeMlineStyles();
  DxfGroup* list = dxfReadGroupsUntil(file, 0, "ENDSEC");
  if (!list) return 0;
  dxfReadMlineStyles(db, list, prm);  // the build runs with the styles read so far
  dxfFreeGroups(list);
  return dxfBuildMlines(db->id, ctx->mlines, ctx->mlineStyles, prm);
}

int readSections(DbCtrl* db, int32_t file, DxfCvPrm* prm) {
  DxfImportContext* ctx = dxfContext();
  bool entitiesRead = false;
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
        if (dxfIndexBlocks(db, file, prm) < 0) return 0;
        break;
      case kEntities: {
        ctx->modelCount = ctx->paperCount = 0;
        dxfFreeMlines();
        if (!sysDbUndoStart(db->id)) return 0;
        int r = dxfReadEntities(db, file, prm);
        if (beforeAc1012(ctx->version)) return r;
        if (!r) return 0;
        entitiesRead = true;
        break;
      }
      case kObjects:
        return readObjects(db, file, prm);
      case kEndOfFile:
        // An R13 file may end right after its ENTITIES, without OBJECTS,
        // as the DXF export writes it; later versions must go on.
        return entitiesRead && strcasecmp(ctx->version, "AC1012") == 0 ? kReadAtEnd : 0;
      default:
        return 0;
    }
  }
}

// One warning for the INSERTs a read refused, however many there were.
void reportRefusedInserts(uint32_t count) {
  if (count == 0) return;
  char text[256];
  std::snprintf(text, sizeof text, rkSjis("自身を含むブロック、または%d段を超えて入れ子になったブロックの挿入%u個を展開しませんでした。"),
                kDxfInsertDepthMax, static_cast<unsigned>(count));
  MessageBoxA(nullptr, text, "RAKFEL", MB_ICONWARNING);
}

// One warning for the dimensions without a block that no rebuild took.
void reportLostDimensions(uint32_t count) {
  if (count == 0) return;
  char text[256];
  std::snprintf(text, sizeof text, rkSjis("ブロックのない寸法%u個を寸法として作成できませんでした。"),
                static_cast<unsigned>(count));
  MessageBoxA(nullptr, text, "RAKFEL", MB_ICONWARNING);
}

}  // namespace

RK_API int dxfReadSections(DbCtrl* db, int32_t file, DxfCvPrm* prm) {
  DxfImportContext* ctx = dxfContext();
  ctx->insertLayer = 0;
  ctx->inBlock = 0;
  ctx->extColor = db->defaults.dimension.color;
  ctx->leaderCount = 0;
  ctx->refusedInserts = 0;
  ctx->lostDimensions = 0;
  ctx->expansionWork = 0;
  dxfFreeBlockIndex();
  int r = readSections(db, file, prm);
  dxfFreeBlockIndex();
  dxfFreeMlines();
  dxfFreeMlineStyles();
  reportRefusedInserts(ctx->refusedInserts);
  reportLostDimensions(ctx->lostDimensions);
  return r;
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
