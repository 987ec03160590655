// Memory blocks by name (CreateFileMappingA over the paging file): each
// block is one zero-filled allocation of a private heap, known by its name
// while it lives, and kept alive by its handles and its views. Views of a
// block share its address, so a view is found again by the address alone.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "RkPlatform.h"
#include "RkWin.h"
#include "handles.h"

namespace {

struct Block {
  std::string name;    // empty for an unnamed block
  void* data = nullptr;
  size_t size = 0;
  size_t handles = 0;  // open handles of the block
  size_t views = 0;    // views not yet unmapped
};

struct BlockTable {
  std::mutex mutex;
  HANDLE heap = nullptr;
  std::map<std::string, Block*> byName;
  std::map<const void*, std::unique_ptr<Block>> byData;  // every live block by its address
};

// Never destroyed: a handle still open at exit releases its block after
// the other statics of the library are gone.
BlockTable& table() {
  static BlockTable* t = new BlockTable;
  return *t;
}

// Frees a block that nothing holds any longer.
void dropIfUnused(BlockTable& t, Block* block) {
  if (block->handles || block->views) return;
  if (!block->name.empty()) t.byName.erase(block->name);
  HeapFree(t.heap, 0, block->data);
  t.byData.erase(block->data);
}

class MappingObject final : public rk::HandleObject {
 public:
  explicit MappingObject(Block* block) : HandleObject(rk::HandleKind::kMapping), block_(block) {}
  ~MappingObject() override { release(); }
  Block* block() const { return block_; }
  bool release() override {
    if (!block_) return true;
    BlockTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    --block_->handles;
    dropIfUnused(t, block_);
    block_ = nullptr;
    return true;
  }

 private:
  Block* block_;
};

// A new block of `size` zero bytes; null when memory is out.
Block* newBlock(BlockTable& t, const char* name, size_t size) {
  if (!t.heap) t.heap = HeapCreate(0, 0, 0);
  void* data = t.heap ? HeapAlloc(t.heap, HEAP_ZERO_MEMORY, size) : nullptr;
  if (!data) return nullptr;
  auto block = std::make_unique<Block>();
  block->name = name ? name : "";
  block->data = data;
  block->size = size;
  Block* raw = block.get();
  t.byData.emplace(data, std::move(block));
  if (name) t.byName.emplace(raw->name, raw);
  return raw;
}

// A handle of the block (its count already raised); null when the table is
// full, the object then giving its count back as it goes.
HANDLE handleFor(Block* block) { return rk::handleInsert(std::make_shared<MappingObject>(block)); }

// The block whose data hold the address, or null.
Block* blockAt(BlockTable& t, const void* address) {
  auto it = t.byData.upper_bound(address);
  if (it == t.byData.begin()) return nullptr;
  --it;
  const char* start = static_cast<const char*>(it->first);
  const char* p = static_cast<const char*>(address);
  return p < start + it->second->size ? it->second.get() : nullptr;
}

}  // namespace

RK_PLAT_API HANDLE CreateFileMappingA(HANDLE file, void*, DWORD protect, DWORD sizeHigh, DWORD sizeLow,
                                      const char* name) {
  if (file != INVALID_HANDLE_VALUE || (protect != PAGE_READWRITE && protect != PAGE_READONLY)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  size_t size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
  BlockTable& t = table();
  Block* block = nullptr;
  bool existed = false;
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = name ? t.byName.find(name) : t.byName.end();
    if (it != t.byName.end()) {
      block = it->second;
      existed = true;
    } else if (size == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    } else if (!(block = newBlock(t, name, size))) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    ++block->handles;
  }
  HANDLE h = handleFor(block);
  if (h) SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

RK_PLAT_API void* MapViewOfFile(HANDLE mapping, DWORD, DWORD offsetHigh, DWORD offsetLow, size_t bytes) {
  auto object = rk::handleLookupAs<MappingObject>(mapping, rk::HandleKind::kMapping);
  if (!object) return nullptr;
  uint64_t offset = (static_cast<uint64_t>(offsetHigh) << 32) | offsetLow;
  BlockTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  Block* block = object->block();
  if (!block || offset >= block->size || bytes > block->size - offset) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  ++block->views;
  return static_cast<char*>(block->data) + offset;
}

RK_PLAT_API BOOL UnmapViewOfFile(const void* view) {
  BlockTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  Block* block = view ? blockAt(t, view) : nullptr;
  if (!block || block->views == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  --block->views;
  dropIfUnused(t, block);
  return TRUE;
}

RK_PLAT_API size_t rkFileMappingLiveBlocks(void) {
  BlockTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.byData.size();
}
