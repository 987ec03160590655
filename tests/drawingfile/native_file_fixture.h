// Shared by the native drawing file tests: a fixture with no drawing open
// and a private folder, a drawing maker, and a small parser of a saved
// file's directory and items to check bytes where they stand.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkFile32.h"
#include "RkKinds.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "rk_test_support.h"

namespace nftest {

using Bytes = std::vector<uint8_t>;

// Puts the value together low byte first, so it reads the file's little-endian layout whatever the
// host's byte order. vector::at throws when the offset is past the end, so a file that came out
// too short fails the test rather than being read out of bounds.
inline uint16_t u16At(const Bytes& b, size_t at) { return static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8)); }
inline uint32_t u32At(const Bytes& b, size_t at) { return u16At(b, at) | (static_cast<uint32_t>(u16At(b, at + 2)) << 16); }
inline double f64At(const Bytes& b, size_t at) {
  uint64_t bits = u32At(b, at) | (static_cast<uint64_t>(u32At(b, at + 4)) << 32);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// A file that can't be opened gives an empty vector. Binary mode matters on Windows, where text
// mode would change line-end bytes.
inline Bytes readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void writeAll(const std::filesystem::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

struct SectionAt {
  uint16_t id;
  uint32_t offset, length;
};
// The directory is a 16-bit entry count followed by 10-byte entries: id, offset, length. Entry 1
// has its id at 12, its offset at 14 and its length at 18.
inline std::vector<SectionAt> directoryOf(const Bytes& b) {
  std::vector<SectionAt> out;
  for (uint16_t i = 0; i < u16At(b, 0); ++i) out.push_back({u16At(b, 2 + 10 * i), u32At(b, 4 + 10 * i), u32At(b, 8 + 10 * i)});
  return out;
}
inline SectionAt sectionOf(const Bytes& b, uint16_t id) {
  for (const SectionAt& s : directoryOf(b)) {
    if (s.id == id) return s;
  }
  // No match is marked by id 0xFFFF. The zero length lets itemsOf give an empty list for a file
  // that lacks section 2.
  return {0xFFFF, 0, 0};
}
struct ItemAt {
  uint16_t id;
  uint32_t offset, length;  // of the data
};
inline std::vector<ItemAt> itemsOf(const Bytes& b) {
  std::vector<ItemAt> out;
  SectionAt s = sectionOf(b, 2);
  // An item is a 6-byte header (16-bit id, 32-bit data length) and then its data. A header at 100
  // with length 11 has its data at 106, and the next header stands at 117. Fewer than 6 bytes left
  // over end the walk.
  for (uint32_t at = s.offset; at + 6 <= s.offset + s.length;) {
    ItemAt item{u16At(b, at), at + 6, u32At(b, at + 2)};
    out.push_back(item);
    at = item.offset + item.length;
  }
  return out;
}
inline ItemAt itemOf(const Bytes& b, uint16_t id) {
  for (const ItemAt& i : itemsOf(b)) {
    if (i.id == id) return i;
  }
  return {0xFFFF, 0, 0};
}

inline Attr attrOn(uint16_t layer) {
  Attr a{};
  a.color1 = 3, a.color2 = 4, a.virtualColor = 18, a.layer = layer, a.lineType = 2, a.pen1 = 3, a.pen2 = 5;
  a.realVirtual = 1;
  return a;
}

inline EntRecord* putLine(DrawingId id, double x1, double y1, double x2, double y2, uint16_t layer = 2) {
  LineParam p{{x1, y1}, {x2, y2}};
  Attr a = attrOn(layer);
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  return sysDbPutLine(id, &p, &a, &db, &e) ? e : nullptr;
}

inline EntRecord* putCircle(DrawingId id, double x, double y, double r, uint16_t layer = 2) {
  CircParam p{{x, y}, r};
  Attr a = attrOn(layer);
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  return sysDbPutCirc(id, &p, &a, &db, &e) ? e : nullptr;
}

// Entities in use, in list order.
inline std::vector<EntRecord*> entitiesOf(DrawingId id) {
  std::vector<EntRecord*> out;
  DbCtrl* db = sysDbGetCtrlPtr(id);
  // An empty drawing has no lastUsed, so the walk never starts. Otherwise it stops at lastUsed and
  // not at the end of the links, since nodes behind it are not counted as in use.
  for (EntRecord* e = db && db->entities.lastUsed ? db->entities.first : nullptr; e; e = e->next) {
    if (!(e->flags & kEntFlagErased)) out.push_back(e);
    if (e == db->entities.lastUsed) break;
  }
  return out;
}

// The initializer is positional: saveFlags is the tenth field here and loadFlags the ninth in
// loadInfo, so a reordered DocIoInfo must be followed in both.
inline DocIoInfo saveInfo(uint16_t saveFlags = 0) {
  DocIoInfo io{1.0, 0, 0, 0, 0, 0, 0, 0, 0, saveFlags, -1};
  return io;
}
inline DocIoInfo loadInfo(uint16_t loadFlags) {
  DocIoInfo io{1.0, 0, 0, 0, 0, 0, 0, 0, loadFlags, 0, -1};
  return io;
}

// A derived fixture that overrides SetUp or TearDown has to call these versions too, because
// drawings and the message box state outlive a single test.
class NativeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    deleteAll();
    dir_ = rktest::makeTempDir("nativefile");
    rk::setBoxResponder({});
    rk::clearShownBoxes();
  }
  void TearDown() override {
    deleteAll();
    rk::setBoxResponder({});
    rk::clearShownBoxes();
  }
  // Asks for the first id again after each deletion, so no id of a deleted drawing is used to go
  // on; id 0 ends the loop.
  static void deleteAll() {
    while (DrawingId id = sysDbGetFirstID()) tvsDbDelete(id);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // Saves the drawing natively; the save's result.
  int save(DrawingId id, const std::string& file, uint16_t saveFlags = 0, FilebFileInfo* fi = nullptr) {
    FilebFileInfo local{};
    DocIoInfo io = saveInfo(saveFlags);
    return sysFileSavePicture(id, file.c_str(), fi ? fi : &local, &io);
  }
  // Loads the file into a new drawing; its id, 0 when the load failed.
  DrawingId load(const std::string& file, uint16_t loadFlags = 6) {
    DrawingId id = tvsDbNewCreate();
    DocIoInfo io = loadInfo(loadFlags);
    if (!sysFileLoadPicture(id, file.c_str(), nullptr, nullptr, &io)) {
      // The drawing was made before the load, so a failed load has to remove it here or it would
      // stay open.
      tvsDbDelete(id);
      return 0;
    }
    return id;
  }
  std::filesystem::path dir_;
};

}  // namespace nftest
