// Resources of modules: the registry the modules' own sources fill
// (RkResources.h), the Win32 lookups over it (FindResourceA, LoadStringA),
// and the packed-DIB form of bitmaps and icons in both directions.
#include <cstring>
#include <map>
#include <utility>

#include "RkPlatform.h"
#include "RkResources.h"
#include "window_internal.h"

namespace rk::win {

namespace {

// Stores each module's resources as bytes under a type and name, and gives each a number that
// serves as both HRSRC and HGLOBAL. Modules fill the shared registry through add and addString;
// FindResourceA turns names into the number, LoadResource checks it, and LockResource gives the
// address of the stored bytes. Strings are kept apart, by module and id. Separately, makeDib
// builds packed bitmaps for the picture helpers, and rasterFromDib checks and decodes such bytes
// into a raster.
struct Entry {
  HMODULE module;
  std::vector<uint8_t> bytes;
};

using Key = std::pair<std::string, std::string>;  // type, name (nameKey form)

struct Registry {
  // Each number stored here must have its entry in entries, since resourceBytes uses the entry
  // without a test. Code that adds or removes resources has to change both maps together.
  std::map<HMODULE, std::map<Key, uintptr_t, std::less<>>> byModule;
  std::map<HMODULE, std::map<UINT, std::string>> strings;
  std::map<uintptr_t, std::shared_ptr<Entry>> entries;  // by HRSRC / HGLOBAL value
  uintptr_t next = 0x38000000;
};

Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

constexpr size_t kInfoHeaderSize = 40;

// Bytes are put together one by one, low byte first, so the address needs no alignment. The top
// byte is widened to unsigned before the shift to keep it out of the sign bit.
uint32_t readU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void putU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void putU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// Packed DIB of 24 bits from a pixel function (rows bottom-up, 4-byte padding).
template <typename PixelAt>
std::vector<uint8_t> makeDib(int width, int height, PixelAt pixelAt) {
  std::vector<uint8_t> out;
  // Rounds a row up to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16.
  size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
  putU32(out, kInfoHeaderSize);
  putU32(out, static_cast<uint32_t>(width));
  putU32(out, static_cast<uint32_t>(height));
  putU16(out, 1);
  putU16(out, 24);
  putU32(out, BI_RGB);
  putU32(out, static_cast<uint32_t>(stride * height));
  putU32(out, 3780);  // 96 dpi
  putU32(out, 3780);
  putU32(out, 0);
  putU32(out, 0);
  for (int y = height - 1; y >= 0; --y) {
    size_t start = out.size();
    for (int x = 0; x < width; ++x) {
      COLORREF c = pixelAt(x, y);
      // The format stores blue, green, red, the reverse of the order in RGB().
      out.push_back(GetBValue(c));
      out.push_back(GetGValue(c));
      out.push_back(GetRValue(c));
    }
    while (out.size() - start < stride) out.push_back(0);
  }
  return out;
}

}  // namespace

const std::vector<uint8_t>* resourceBytes(HMODULE module, const char* type, const char* name) {
  Registry& r = registry();
  auto m = r.byModule.find(module);
  if (m == r.byModule.end()) return nullptr;
  auto it = m->second.find(Key{nameKey(type), nameKey(name)});
  if (it == m->second.end()) return nullptr;
  // The pointer leads into the registry's own entry, so it ends when the resource is added again
  // or its module is removed.
  return &r.entries[it->second]->bytes;
}

std::shared_ptr<gdi::Raster> rasterFromDib(const uint8_t* bytes, size_t size) {
  if (!bytes || size < kInfoHeaderSize) return nullptr;
  uint32_t headerSize = readU32(bytes);
  int32_t width = static_cast<int32_t>(readU32(bytes + 4));
  int32_t height = static_cast<int32_t>(readU32(bytes + 8));
  uint16_t planes = readU16(bytes + 12), bpp = readU16(bytes + 14);
  uint32_t compression = readU32(bytes + 16), used = readU32(bytes + 32);
  bool topDown = height < 0;
  if (topDown) height = -height;
  // These checks come before any size is computed: the limit on both sides bounds the products
  // below, and the header must lie inside the given bytes.
  if (headerSize < kInfoHeaderSize || headerSize > size || planes != 1 || compression != BI_RGB || width < 1 ||
      height < 1 || width > gdi::kMaxRasterSide || height > gdi::kMaxRasterSide) {
    return nullptr;
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return nullptr;
  // A count of zero means the full palette, so 4 bits per pixel gives 16 colours. Bitmaps of 24
  // and 32 bits get no table here.
  size_t colours = bpp <= 8 ? (used ? used : (1u << bpp)) : 0;
  if (colours > 256) return nullptr;
  size_t table = headerSize, bits = table + colours * 4;
  // Rows are padded to 32 bits: 33 pixels of 1 bit make (33 + 31) / 32 = 2 units, or 8 bytes.
  size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  // The first test makes sure that size - bits can't wrap below zero in the second.
  if (bits > size || stride * static_cast<size_t>(height) > size - bits) return nullptr;
  auto raster = std::make_shared<gdi::Raster>(width, height, false, RGB(255, 255, 255));
  for (int32_t row = 0; row < height; ++row) {
    const uint8_t* line = bytes + bits + stride * static_cast<size_t>(row);
    int y = topDown ? row : height - 1 - row;
    for (int32_t x = 0; x < width; ++x) {
      COLORREF c;
      if (bpp >= 24) {
        const uint8_t* p = line + x * (bpp / 8);
        c = RGB(p[2], p[1], p[0]);
      } else {
        unsigned bitPos = static_cast<unsigned>(x) * bpp;
        // The leftmost pixel sits in the highest bits. With 4 bits per pixel and x = 3, bitPos is
        // 12, so byte 1 is shifted by 8 - 4 - 4 = 0 and its low half is the index.
        unsigned index = (line[bitPos / 8] >> (8 - bpp - bitPos % 8)) & ((1u << bpp) - 1);
        // A palette may be shorter than the indexes allow; one past its end uses colour 0 and so
        // doesn't read pixel data as a colour.
        if (index >= colours) index = 0;
        const uint8_t* q = bytes + table + index * 4;
        c = RGB(q[2], q[1], q[0]);
      }
      raster->set(x, y, c);
    }
  }
  return raster;
}

}  // namespace rk::win

using namespace rk::win;

namespace rk::res {

bool add(HMODULE module, const char* type, const char* name, std::vector<uint8_t> bytes) {
  if (!module || !type || !name) return false;
  Registry& r = registry();
  Key key{nameKey(type), nameKey(name)};
  auto& table = r.byModule[module];
  auto it = table.find(key);
  // Adding the same type and name again drops the old entry and gives a new number, so numbers
  // found earlier stop working.
  if (it != table.end()) r.entries.erase(it->second);
  uintptr_t handle = r.next;
  r.next += 4;
  r.entries[handle] = std::make_shared<Entry>(Entry{module, std::move(bytes)});
  table[key] = handle;
  return true;
}

bool addString(HMODULE module, UINT id, std::string_view text) {
  if (!module) return false;
  registry().strings[module][id] = std::string(text);
  return true;
}

void removeModule(HMODULE module) {
  Registry& r = registry();
  auto m = r.byModule.find(module);
  if (m != r.byModule.end()) {
    for (auto& [key, handle] : m->second) r.entries.erase(handle);
    r.byModule.erase(m);
  }
  // Done outside the test above because a module may have strings and no other resources.
  r.strings.erase(module);
}

std::vector<uint8_t> dibFromPicture(const std::vector<std::string>& rows, const std::vector<PictureColour>& colours) {
  int width = 0;
  for (const std::string& row : rows) width = std::max(width, static_cast<int>(row.size()));
  return makeDib(width, static_cast<int>(rows.size()), [&](int x, int y) {
    const std::string& row = rows[static_cast<size_t>(y)];
    // Rows shorter than the widest are filled with spaces. A space is looked up like other keys,
    // so it can have its own colour; a key not in the list becomes white.
    char key = static_cast<size_t>(x) < row.size() ? row[static_cast<size_t>(x)] : ' ';
    for (const PictureColour& c : colours) {
      if (c.key == key) return c.colour;
    }
    return RGB(255, 255, 255);
  });
}

std::vector<uint8_t> solidDib(int width, int height, COLORREF colour) {
  return makeDib(std::max(width, 1), std::max(height, 1), [colour](int, int) { return colour; });
}

std::vector<uint8_t> acceleratorTable(const std::vector<ACCEL>& entries) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < entries.size(); ++i) {
    uint16_t flags = entries[i].fVirt;
    // The flag 0x80 marks the last entry, which is how a reader finds the end of the table. An
    // empty list gives no bytes at all.
    if (i + 1 == entries.size()) flags |= 0x80;
    putU16(out, flags);
    putU16(out, entries[i].key);
    putU16(out, entries[i].cmd);
    putU16(out, 0);
  }
  return out;
}

}  // namespace rk::res

RK_PLAT_API HRSRC FindResourceA(HMODULE module, const char* name, const char* type) {
  Registry& r = registry();
  auto m = r.byModule.find(module);
  // Null names are refused here, before nameKey would be given them.
  if (m == r.byModule.end() || !name || !type) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  auto it = m->second.find(Key{nameKey(type), nameKey(name)});
  if (it == m->second.end()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HRSRC>(it->second);
}

RK_PLAT_API HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  return registry().entries.count(reinterpret_cast<uintptr_t>(resource)) ? reinterpret_cast<HGLOBAL>(resource)
                                                                          : nullptr;
}

RK_PLAT_API void* LockResource(HGLOBAL resource) {
  auto it = registry().entries.find(reinterpret_cast<uintptr_t>(resource));
  if (it == registry().entries.end()) return nullptr;
  // An empty resource gives null, as an unknown one does; SizeofResource returns 0 for both.
  return it->second->bytes.empty() ? nullptr : it->second->bytes.data();
}

RK_PLAT_API DWORD SizeofResource(HMODULE, HRSRC resource) {
  auto it = registry().entries.find(reinterpret_cast<uintptr_t>(resource));
  return it == registry().entries.end() ? 0 : static_cast<DWORD>(it->second->bytes.size());
}

// There is nothing to free: the bytes stay until the resource is replaced or its module is
// removed.
RK_PLAT_API BOOL FreeResource(HGLOBAL) { return FALSE; }

RK_PLAT_API int LoadStringA(HINSTANCE module, UINT id, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  // The buffer is emptied first, so a caller that ignores the 0 for an unknown string still holds
  // a valid empty text.
  buffer[0] = '\0';
  Registry& r = registry();
  auto m = r.strings.find(module);
  if (m == r.strings.end()) return 0;
  auto it = m->second.find(id);
  if (it == m->second.end()) return 0;
  return copyText(it->second, buffer, size);
}
