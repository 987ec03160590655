// Exports of the parametric-dimension services the drawing database and the
// drawing-file reader call: the copy table that maps old entity IDs to new
// ones, the re-keying of parameter distances through it, and the numbering
// of parametric dimensions 1, 2, 3 ... in list order; and the parameter
// table's exchange as a comma-separated text file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkExport.h"
#include "RkHandles.h"
#include "RkStore.h"

constexpr int kRkCopyTableEntries = 100;

// One (old ID, new ID, number) entry of a copy table; the number tells
// copies of one entity apart (every caller here uses 0).
struct ParamCopyEntry {
  uint32_t oldId;
  uint32_t newId;
  uint16_t number;
};

// A block of a copy table; the owner makes the first block zeroed and frees
// every block of the chain.
struct ParamCopyBlock {
  ParamCopyBlock* prev;
  ParamCopyBlock* next;
  ParamCopyEntry entries[kRkCopyTableEntries];
};

// Appends an entry to the table; 0 when the table is null, an ID is 0 or
// a new block cannot be had.
RK_API int sysParamSetCopyTableIdNum(ParamCopyBlock* table, uint32_t oldId, uint32_t newId, uint16_t number);
// Records (old entity's ID, new entity's ID) when both are parametric
// dimensions; 1 without an entry for other kinds; 0 without table or entity.
RK_API int sysParamSetCopyTable(ParamCopyBlock* table, const EntityHndl* oldEnt, const EntityHndl* newEnt,
                                uint16_t number);
// Re-keys the handle's parameter distances through the table (entries with
// that number); a key without entry is removed when `drop` is set, else
// left with the result -1; 1 done, 0 without entity.
RK_API int sysParamResetEntEfct(ParamCopyBlock* table, EntityHndl* handle, uint8_t drop, uint16_t number);
// Renumbers the numbered parametric dimensions from the given entity on,
// redrawing changed ones unless `noRedraw`; 0 without drawing or when no
// parametric dimension lies at or behind the start.
RK_API int sysParamResetPrmNum(DbCtrl* db, EntRecord* from, int noRedraw);
// Renumbers every numbered parametric dimension of the drawing from 1.
RK_API int sysParamResetPrmAllNum(DbCtrl* db);

// ---------------------------------------------------------------- parameter table file
constexpr int kRkParamCsvRows = 10;         // rows of one block
constexpr int kRkParamCsvFields = 20;       // fields of one row
constexpr int kRkParamCsvFieldSize = 17;    // a field: 16 characters and the zero
constexpr int16_t kRkParamCsvLastBlock = 32767;  // the highest block number

// One block of a parameter table: ten rows of twenty fields, each a number
// in text form, "?" (no value) or empty. Blocks come zeroed from the
// kernel's heap and form a chain owned by the caller; a block's successor
// is numbered one higher.
struct ParamCsvBlock {
  ParamCsvBlock* prev;  // null in the first block
  ParamCsvBlock* next;  // null in the last block
  uint16_t number;      // 1 for the first block, at most kRkParamCsvLastBlock
  char rows[kRkParamCsvRows][kRkParamCsvFields][kRkParamCsvFieldSize];
};
static_assert(offsetof(ParamCsvBlock, rows) == 18);

// Reads a CSV file into the chain from `first` on; the number of the block
// that ends the table, kRkParamCsvLastBlock when every block is full, -1
// when the name is not a CSV name or the file cannot be opened (a message
// says which), first is null or memory is out.
RK_API int16_t sysParamLoadCsvDataFile(const char* path, ParamCsvBlock* first);
// Writes the table to a temporary file in the target's folder, then puts
// it in the target's place in one step; 1 done, 0 failed (message shown,
// the target untouched and a written temporary file kept).
RK_API int sysParamCsvDataFile(const char* path, ParamCsvBlock* first);

// ---------------------------------------------------------------- parameter formulas
// A parameter string is a name, "=" and an expression of numbers, names,
// "+", "-", "*", "/" and brackets ("W=L/2+5"). Its names live in a variable
// table; its right-hand side becomes a macro text with every name replaced
// by its value, which tvsMacroGetScriptValueReal evaluates.
constexpr int kRkParamVarEntries = 100;      // entries of one table block
constexpr size_t kRkParamVarNameSize = 48;   // an entry's name field
constexpr size_t kRkParamNameChars = 40;     // bytes of a variable name at most
constexpr size_t kRkParamNameSlotSize = 41;  // a reported name and its zero
constexpr size_t kRkParamCheckNameChars = 16;  // a new name a check accepts at most
constexpr int kRkParamNamesPerString = 20;   // right-hand names one string registers at most
constexpr size_t kRkParamFormulaSize = 256;  // a macro text (255 bytes) and its zero

// One variable: its name (zero-terminated; an empty name ends the table)
// and its value.
struct ParamVarEntry {
  char name[kRkParamVarNameSize];
  double value;
};
static_assert(sizeof(ParamVarEntry) == 56 && offsetof(ParamVarEntry, value) == 48);

// A block of a variable table. The caller makes the first block zeroed
// from the kernel's heap and owns the chain; blocks are added zeroed
// behind a full last block and never freed by these calls.
struct ParamVarBlock {
  ParamVarBlock* prev;  // null in the first block
  ParamVarBlock* next;  // null in the last block
  ParamVarEntry entries[kRkParamVarEntries];
};

// Registers the names of a parameter string. `names` receives the names
// newly registered from the right-hand side (up to kRkParamNamesPerString
// slots), `count` their number. -1 syntax error (an operator in a single
// name, a number token holding other characters, a name over
// kRkParamNameChars bytes), -2 a single name already held; 0 a plain
// number on the right, a single name newly registered, no table or no
// memory; 1 a right-hand side with a name or an operator.
RK_API int sysParamGetParamValue(const char* text, char (*names)[kRkParamNameSlotSize], uint16_t* count,
                                 ParamVarBlock* table);
// The right-hand side as macro text into `out` (kRkParamFormulaSize bytes),
// names replaced by their values (6 decimals, no trailing zeros), ";" at
// the end. 1; 0 when the drawing's units cannot be read, the string has no
// "=", a number token is malformed, a name is not in the table or the text
// would exceed 255 bytes.
RK_API int sysParamGetFomulaString(DrawingId id, const char* text, char* out, ParamVarBlock* table);
// Sets the value of the variable `name`; 1, or 0 when the table does not
// hold it or there is no table.
RK_API int sysParamSetPrmStrVal(const char* name, double value, ParamVarBlock* table);
// Sets the value of the variable left of "="; 1 (also when there is no "=",
// nothing set), 0 when the table does not hold it or there is no table.
RK_API int sysParamSetStrVal(const char* text, double value, ParamVarBlock* table);
// Checks a parameter string: no digit first, no blank, not ending in "=",
// registrable, evaluating with every new name at 15, no new right-hand name
// over kRkParamCheckNameChars bytes. Names it registers stay in the table
// (reported in `names`); every value of the table is left as it was. 1
// valid, 0 invalid or no table.
RK_API int sysParamCheckStrData(DrawingId id, const char* text, char (*names)[kRkParamNameSlotSize], int32_t unused,
                                ParamVarBlock* table);

// ---------------------------------------------------------------- parametric dimensions and effect items
// Effect items (member, element code, key) name on an entity the points and
// reals that a parametric dimension (kind 44 length, 45 radius) moves; the
// key is the parametric dimension's entity ID.

// Advances the handle to the next live parametric dimension behind its
// entity (from the first entity when it holds none); 1, 0 when none.
RK_API int sysParamGetPrmHndl(EntityHndl* h);
// Duplicates the source with all its chains into drawing `id` (0: the
// source's): before `before` in the source's drawing without flag 4,
// otherwise at the end; added to the display lists. 1, 0 for a set handle,
// a missing drawing or entity, or a failed copy.
RK_API int sysParamDupHndl(const EntityHndl* source, DrawingId id, EntRecord* before, EntityHndl* out,
                           uint32_t flags);
// Refreshes the value text of every unnumbered parametric dimension; 1, 0
// when one lacks its number node or its text cannot be made.
RK_API int sysParamResetPrmData(DbCtrl* db);
// Appends copies of the source's items to the target; 1 (also when the
// source has none), 0 without target or source entity or when an append
// fails (the items this call appended then taken back).
RK_API int sysParamCopyEfctData(const EntityHndl* source, const EntityHndl* target);
// Gives every item keyed by the old entity's ID the new entity's ID, on
// every entity of their drawing; 1 done, 0 for two drawings or no entities.
RK_API int sysParamResetEfctData(const EntityHndl* oldEnt, const EntityHndl* newEnt);

// ---------------------------------------------------------------- effect area searches
// mode 1 records items, any other value removes them; an area of n points
// is its n - 1 edges. Each item recorded or removed shows or erases its mark.
RK_API int sysParamAreaSearch(EntityHndl* ent, EntityHndl* param, const Vector* area, uint16_t n, uint8_t mode,
                              uint8_t admitParams);
RK_API int sysParamAreaSearchAll(DrawingId id, EntityHndl* param, const Vector* area, uint16_t n, uint8_t mode,
                                 uint8_t admitParams);
RK_API int sysParamPutEffectAllPnt(EntityHndl* ent, EntityHndl* param, const Vector* area, uint16_t n, uint8_t mode,
                                   uint16_t subIndex);
RK_API int sysParamAreaSearchPrevEnt(EntityHndl* param, uint8_t later);
RK_API int sysParamAreaSearchParam(DrawingId id);
RK_API int sysParamAreaSearchParamEnt(EntityHndl* param);
RK_API int sysParamFilletAreaSearchAll(DrawingId id, EntityHndl* fillet, EntityHndl* ent, uint8_t mode);

// ---------------------------------------------------------------- moves by a parameter value
// Moves every entity holding items of the parametric dimension so that it
// measures `value` (factor: low byte as a signed number, 1 or -1; clear:
// drop the items after moving). 1 when one moved, 0 when none did or the
// move failed (the parametric dimension then unlinked, inside the undo
// step), -1 when the item buffer cannot be had.
RK_API int sysParamMovePntAll(DrawingId id, EntRecord* param, double value, int32_t factor, uint8_t clear);
// Moves one entity: 1 (out holds the moved copy), 0 without items of the
// parametric dimension, 0xFFFF when the copy or the rule failed.
RK_API int sysParamMoveEnt(EntityHndl* ent, EntityHndl* out, EntRecord* param, double value, int32_t factor,
                           uint8_t clear);
