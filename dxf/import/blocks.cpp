// The BLOCKS index of the DXF import: each block of the section by its
// whole name, base point and the read position of its first entity, found
// again by name when an INSERT (or a dimension) expands it. The section's
// bytes are handed to the tokenizer to keep for those expansions.
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>

#include "RkDXF32/import_blocks.h"
#include "RkSys32.h"
#include "import_internal.h"

namespace {

using namespace rk::dxfimport;

// The index's names (views of the entries' own names), for a look-up that
// does not walk the list; the first block of a name in file order is the
// one found.
using NameTable = std::unordered_map<std::string_view, DxfBlockEntry*>;
NameTable& nameTable() {
  static NameTable table;
  return table;
}

DxfBlockEntry* newEntry() {
  auto* e = static_cast<DxfBlockEntry*>(sysKrnlGlobalAllocPtr(0x42, sizeof(DxfBlockEntry)));
  if (e) std::memset(e, 0, sizeof *e);
  return e;
}

void freeEntries(DxfBlockEntry* e) {
  while (e) {
    DxfBlockEntry* next = e->next;
    sysKrnlGlobalFreePtr(e);
    e = next;
  }
}

// The head of one block, from its pair 0 "BLOCK" (already read) to the pair
// of code 0 that ends it, which is left in `current`. 0 on a read failure.
int dxfReadBlockHead(int32_t file, DxfBlockEntry* e, DxfGroup* current) {
  const DxfImportContext* ctx = dxfContext();
  e->position = ctx->readPos;
  for (;;) {
    if (dxfReadGroup(file, current) != 1) return 0;
    if (current->code == 0) return 1;
    switch (current->code) {
      case 2: copyCut(e->name, sizeof e->name, current->value); break;
      case 10: e->base.x = valueReal(current); break;
      case 20: e->base.y = valueReal(current); break;
      default: break;
    }
    e->position = ctx->readPos;
  }
}

// Past the block's entities and its "ENDBLK" to the next pair of code 0.
int skipBlockBody(int32_t file, DxfGroup* current) {
  if (!dxfGroupIs(current, 0, "ENDBLK") && dxfSkipUntil(file, 0, "ENDBLK", current) != 1) return 0;
  return dxfSkipUntil(file, 0, "", current) == 1 ? 1 : 0;
}

// Reads the blocks up to "ENDSEC"; the count, -1 on failure (the entries
// read so far stay on *head for the caller to free).
int32_t indexAll(int32_t file, DxfBlockEntry** head) {
  DxfBlockEntry** tail = head;
  DxfGroup current{};
  if (dxfReadGroup(file, &current) != 1) return -1;
  int32_t count = 0;
  while (!dxfGroupIs(&current, 0, "ENDSEC")) {
    if (!dxfGroupIs(&current, 0, "BLOCK")) return -1;
    DxfBlockEntry* e = newEntry();
    if (!e) return -1;
    *tail = e;
    tail = &e->next;
    if (!dxfReadBlockHead(file, e, &current) || !skipBlockBody(file, &current)) return -1;
    count++;
  }
  return count;
}

}  // namespace

RK_API int32_t dxfIndexBlocks(DbCtrl*, int32_t file, DxfCvPrm*) {
  dxfFreeBlockIndex();
  DxfImportContext* ctx = dxfContext();
  uint32_t first = ctx->readPos;
  DxfBlockEntry* head = nullptr;
  int32_t count = indexAll(file, &head);
  if (count < 0) {
    freeEntries(head);
    return -1;
  }
  ctx->blockIndex = head;
  try {
    NameTable& table = nameTable();
    for (DxfBlockEntry* e = head; e; e = e->next) table.emplace(e->name, e);
  } catch (const std::bad_alloc&) {
    dxfFreeBlockIndex();
    return -1;
  }
  dxfKeepBlockBytes(file, first, ctx->readPos);
  return count;
}

RK_API DxfBlockEntry* dxfFindBlockEntry(const char* name) {
  if (!name) return nullptr;
  const NameTable& table = nameTable();
  auto it = table.find(std::string_view(name));
  return it == table.end() ? nullptr : it->second;
}

RK_API void dxfFreeBlockIndex(void) {
  DxfImportContext* ctx = dxfContext();
  freeEntries(ctx->blockIndex);
  ctx->blockIndex = nullptr;
  NameTable().swap(nameTable());
  dxfKeepBlockBytes(-1, 0, 0);
}
