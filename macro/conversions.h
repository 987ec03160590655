// The record conversions between the script forms of the structured
// kinds (the value blocks of the language: degrees, inline texts, 32-bit
// members) and the public records that command libraries exchange
// (radians, bytes and 16-bit fields, text pointers).
#pragma once

#include <cstdint>

#include "RkMac32/value_interface.h"
#include "RkRecords.h"
#include "macro_values.h"

namespace mac {

// Entity: the 720-byte script block and EntParam. Texts and symbol names
// reach the record as copies from the kernel's allocator, fill pattern
// data too (sysDbFreeEntParam releases texts and fill data; a symbol's
// name copy is the receiver's to free). Kinds the table does not know
// carry only the kind.
void entityToRecord(const uint8_t* block, EntParam* out);
void recordToEntity(const EntParam& in, uint8_t* block);

// StrAttr: the 344-byte block and the record. The record's text pointer
// names the receiver's buffer of at most 256 bytes with its zero (null:
// no text is copied).
void strAttrToRecord(const uint8_t* block, StrAttr* out);
void recordToStrAttr(const StrAttr& in, uint8_t* block);

// Attr: the 28-byte block and the record.
void attrToRecord(const uint8_t* block, Attr* out);
void recordToAttr(const Attr& in, uint8_t* block);

// PropData: the pair of texts and the record.
void propToRecord(const PropPair& in, PropDataRec* out);
void recordToProp(const PropDataRec& in, const PropPair& out);

// SubEntity: the 88-byte block and the kind with its geometry in the body
// layout of that kind (LineParam, CircParam, ArcParam, OvalParam or
// EarcParam). The geometry is written only for those five kinds.
void subEntityToRecord(const uint8_t* block, SubEntity* out);
void recordToSubEntity(const SubEntity& in, uint8_t* block);

}  // namespace mac
