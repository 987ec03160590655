// The state of one native save, shared by the section writers: the
// drawing, its window and the window list, the generation, the
// entity-count field of item 1 and the parametric-dimension IDs the
// parameter-distance chains may name. Rebuilt by every save.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "RkDocIo.h"
#include "RkExport.h"
#include "RkFileInfo.h"
#include "RkStore.h"
#include "RkSys32/windows.h"
#include "file_io.h"

// The DXF export's save of a drawing; 1/0.
RK_API int sysSaveDxfFile(DrawingId id, const char* path, FilebFileInfo* fileInfo, DocIoInfo* info);
// The drawing embedded objects are saved against, 0 for none.
RK_API DrawingId sysFileGetParrentDb(void);

namespace nf {

struct SaveContext {
  DbCtrl* db = nullptr;               // the drawing whose entities are written
  DbCtrl* infoDb = nullptr;           // the drawing items 1 and 6 describe (the source of a symbol)
  DrawWindowRecord* window = nullptr; // the last window that shows the drawing, or null
  std::vector<DrawWindowRecord*> windows;
  FilebFileInfo* fileInfo = nullptr;
  DocIoInfo* io = nullptr;
  char revision[kRkFileInfoRevisionSize] = {};
  int generation = 0;
  bool symbol = false;                // a symbol file: its items and its entity rules
  bool groups = true;                 // item 1 carries the groups
  uint32_t entityCountAt = 0;         // file position of item 1's entity count
  uint32_t records = 0;
  std::unordered_set<uint32_t> paramIds;
};

// The drawing windows in list order and the last one showing the drawing.
void takeWindows(SaveContext& c);
// The items of section 2 in the drawing or symbol order; false on failure.
bool sysFileWriteInfoSection(FileWriter& w, SaveContext& c);
// The IDs of the parametric dimensions section 3 will hold, the only ones
// a parameter-distance chain may name.
void collectParamIds(SaveContext& c);
// Section 3; its length, or -1 when it failed.
int64_t writeEntitySection(FileWriter& w, SaveContext& c);
// Section 1 of the drawing; its length, or -1 when it failed.
int64_t sysFileWritePreview(FileWriter& w, SaveContext& c, DbCtrl* db);
struct DirEntry {
  uint16_t id;
  uint32_t length;
};
using SectionWriter = bool (*)(FileWriter&, SaveContext&, std::vector<DirEntry>&);
// Writes the file whole (room, sections, directory) into the open file.
bool writeWhole(int32_t file, SaveContext& c, SectionWriter sections);
// A .TMP path is written itself: created, written whole and closed (deleted
// on failure).
bool writeDirect(const char* path, SaveContext& c, SectionWriter sections);
void setReadOnlyWhenAsked(const char* path, const FilebFileInfo& fi);
// Section 0: the revision text.
bool sysFileWriteRevision(FileWriter& w, const SaveContext& c, std::vector<DirEntry>& dir);

// Item 0 from the record.
void buildFileInfo(const FilebFileInfo& fi, Bytes& b);
// Item 2; false when the list is not written (no properties, or the first name empty).
bool buildProperties(const FilebFileInfo& fi, Bytes& b);

// The record kind an entity is written under in the generation.
uint8_t recordKindOf(const EntRecord* e, int generation);

}  // namespace nf
