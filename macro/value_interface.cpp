// The typed value interface of command libraries called from a script:
// reads of the call's arguments, write-backs into arguments that are
// variables, and the call's result; and the values of script texts run as
// expressions. An argument is the slot of the value stack its handle
// names; a tag the kind does not accept answers 0 and touches nothing.
#include <cmath>
#include <cstring>
#include <limits>

#include "RkMac32.h"
#include "conversions.h"
#include "machine.h"
#include "messages.h"
#include "stack.h"
#include "symbols.h"

namespace mac {

namespace {

// Carries values between a script call and the C functions of a command library. Reads and
// write-backs resolve a handle to its stack slot, check the slot's tag, then copy or convert
// between the slot's storage and the caller's record. Results go into one shared result cell:
// scalars directly in its bits, larger values in a new macro block that the cell owns. The
// script-value functions use that same cell and clear it after a successful run, so a command that
// evaluates script text must do so before it sets its own result.
constexpr size_t kFileRecordBytes = 32;

// The slot of the argument when it carries one of the tags.
MacroValueSlot* argument(int handle, uint16_t tag1, uint16_t tag2 = kTagNone) {
  MacroValueSlot* s = argumentSlot(handle);
  // The explicit kTagNone test is needed because tag2 defaults to kTagNone: without it an empty
  // slot would match every call that names a single tag.
  if (!s || s->tag == kTagNone || (s->tag != tag1 && s->tag != tag2)) return nullptr;
  return s;
}

// The storage of an argument a command may write: a variable's, never a
// literal's.
uint8_t* writable(int handle, uint16_t tag) {
  MacroValueSlot* s = argument(handle, tag);
  // Null covers a bad handle, a wrong tag, a constant and a slot without storage alike, so callers
  // need one test only.
  return s && !(s->flags & kSlotConstant) ? static_cast<uint8_t*>(s->value.ptr) : nullptr;
}

// The storage a structured argument points to, or null.
uint8_t* storage(int handle, uint16_t tag1, uint16_t tag2 = kTagNone) {
  MacroValueSlot* s = argument(handle, tag1, tag2);
  // Unlike writable, this does not look at kSlotConstant; the tag alone decides.
  return s ? static_cast<uint8_t*>(s->value.ptr) : nullptr;
}

// Sets the result cell to a block of `size` bytes that `fill` writes,
// the tag last. Memory running out is the library's error, kept until the
// command returns to the script.
template <typename F>
int returnBlock(uint16_t tag, size_t size, F fill) {
  // Everything that can raise a macro error runs inside the guard. The lines after the allocation
  // test rely on macroRunError not coming back, since they use the block unchecked.
  return guardExport([&] {
    void* block = macroAlloc(size);
    if (!block) macroRunError(kMsgNoMemory);
    fill(static_cast<uint8_t*>(block));
    // The old result is cleared only after the new block is filled. A failed allocation therefore
    // leaves the cell as it was, and a source that points into the old result is still readable
    // while fill copies it.
    clearResultCell();
    MacroValueSlot& cell = resultCell();
    // The cell becomes the block's owner here; nothing in this function may release the block
    // afterwards.
    cell.flags = kSlotOwned;
    cell.value.ptr = block;
    cell.tag = tag;
    return 1;
  });
}

// For values that fit in the slot itself: nothing is allocated, so there is no guard and no
// failure to report. The caller supplies the bit pattern exactly as the slot's union is to hold
// it.
void returnValue(uint16_t tag, uint64_t bits) {
  clearResultCell();
  MacroValueSlot& cell = resultCell();
  cell.value.bits = bits;
  cell.tag = tag;
}

// Runs the text for its value; the result cell holds it afterwards.
bool runForValue(const char* text) { return text && sysMacroRunScriptString(text, 0); }

}  // namespace

}  // namespace mac

using namespace mac;

// ---------------------------------------------------------------- script values
RK_API int tvsMacroGetScriptValueInt(const char* text, int32_t* out) {
  if (!out || !runForValue(text)) return 0;
  // This copies the slot only. A pointer in it still refers to storage belonging to the result
  // cell, so whatever is needed must be taken out before clearResultCell.
  const MacroValueSlot cell = resultCell();
  int ok = 0;
  if (cell.tag == kTagInt) {
    *out = cell.value.integer;
    ok = 1;
  } else if (cell.tag == kTagReal) {
    // Toward zero; a real that no integer holds is refused.
    double t = std::trunc(cell.value.real);
    // The test is made on the truncated value, so 2147483647.9 gives 2147483647 while 2147483648.0
    // is refused. NaN fails both comparisons and is refused as well, which keeps the cast below
    // defined.
    if (t >= std::numeric_limits<int32_t>::min() && t <= std::numeric_limits<int32_t>::max()) {
      *out = static_cast<int32_t>(t);
      ok = 1;
    }
  }
  // Reached for refused tags and values too, so a result the caller cannot use does not linger in
  // the cell; *out is then left unchanged.
  clearResultCell();
  return ok;
}

RK_API int tvsMacroGetScriptValueReal(const char* text, double* out) {
  if (!out || !runForValue(text)) return 0;
  const MacroValueSlot cell = resultCell();
  int ok = 1;
  // Both number tags are accepted. Every 32-bit integer is exact in a double, so the widening
  // loses nothing.
  if (cell.tag == kTagReal) {
    *out = cell.value.real;
  } else if (cell.tag == kTagInt) {
    *out = cell.value.integer;
  } else {
    ok = 0;
  }
  clearResultCell();
  return ok;
}

RK_API int tvsMacroGetScriptValueVect(const char* text, Vector* out) {
  if (!out || !runForValue(text)) return 0;
  const MacroValueSlot cell = resultCell();
  int ok = 0;
  // A vector's components lie in a block behind the pointer, so they are copied before the cell is
  // cleared.
  if (cell.tag == kTagVector && cell.value.ptr) {
    std::memcpy(out, cell.value.ptr, sizeof *out);
    ok = 1;
  }
  clearResultCell();
  return ok;
}

// ---------------------------------------------------------------- arguments, read
RK_API int tvsMacroGetArgValueText(int handle, char* buffer, int size) {
  MacroValueSlot* s = argument(handle, kTagText);
  const char* text = s ? slotText(*s) : nullptr;
  if (!text || !buffer || size <= 0) return 0;
  size_t length = std::strlen(text);
  // The text is copied whole or not at all: "abc" needs a size of 4, and with 3 the buffer stays
  // untouched. The caller gets no hint of the size needed.
  if (length + 1 > static_cast<size_t>(size)) return 0;
  std::memcpy(buffer, text, length + 1);
  return 1;
}

RK_API int tvsMacroGetArgValueInt(int handle, int32_t* out) {
  // A real argument is refused here rather than truncated, unlike in tvsMacroGetScriptValueInt.
  MacroValueSlot* s = argument(handle, kTagInt, kTagIntRef);
  return s && out && macroToInt(*s, out) ? 1 : 0;
}

RK_API int tvsMacroGetArgValueReal(int handle, double* out) {
  // Takes the slot directly because four tags are acceptable and argument() checks two at most.
  // The Ref tags hold a pointer to the variable, the others the number itself.
  MacroValueSlot* s = argumentSlot(handle);
  if (!s || !out) return 0;
  switch (s->tag) {
    case kTagReal: *out = s->value.real; return 1;
    case kTagRealRef: *out = *static_cast<const double*>(s->value.ptr); return 1;
    case kTagInt: *out = s->value.integer; return 1;
    case kTagIntRef: *out = *static_cast<const int32_t*>(s->value.ptr); return 1;
    default: return 0;
  }
}

RK_API int tvsMacroGetArgValueVect(int handle, Vector* out) {
  const uint8_t* p = storage(handle, kTagVector, kTagVectorRef);
  if (!p || !out) return 0;
  std::memcpy(out, p, sizeof *out);
  return 1;
}

RK_API int tvsMacroGetArgValueStrAttr(int handle, StrAttr* out) {
  const uint8_t* p = storage(handle, kTagStrAttrRef);
  if (!p || !out) return 0;
  strAttrToRecord(p, out);
  return 1;
}

RK_API int tvsMacroGetArgValueEntity(int handle, EntParam* out) {
  const uint8_t* p = storage(handle, kTagEntityRef);
  if (!p || !out) return 0;
  entityToRecord(p, out);
  return 1;
}

RK_API int tvsMacroGetArgValueSubEntity(int handle, SubEntity* out) {
  const uint8_t* p = storage(handle, kTagSubEntityRef);
  if (!p || !out) return 0;
  subEntityToRecord(p, out);
  return 1;
}

RK_API int tvsMacroGetArgValueAttr(int handle, Attr* out) {
  const uint8_t* p = storage(handle, kTagAttrRef);
  if (!p || !out) return 0;
  attrToRecord(p, out);
  return 1;
}

RK_API int tvsMacroGetArgValuePropData(int handle, PropDataRec* out) {
  const uint8_t* p = storage(handle, kTagPropDataRef);
  if (!p || !out) return 0;
  // The block holds a PropPair, that is pointers to the name and value texts, not the texts
  // themselves.
  propToRecord(*reinterpret_cast<const PropPair*>(p), out);
  return 1;
}

RK_API int tvsMacroGetArgValueEntityHndl(int handle, EntityHndl* out) {
  const uint8_t* p = storage(handle, kTagEntHndlRef);
  if (!p || !out) return 0;
  std::memcpy(out, p, sizeof *out);
  return 1;
}

RK_API int tvsMacroGetArgValueMemHndl(int handle, uint32_t* out) {
  MacroValueSlot* s = argument(handle, kTagMemHndl, kTagMemHndlRef);
  if (!s || !out) return 0;
  *out = s->tag == kTagMemHndl ? static_cast<uint32_t>(s->value.integer) : *static_cast<const uint32_t*>(s->value.ptr);
  return 1;
}

RK_API int tvsMacroGetArgValueFileHndl(int handle, void* record32) {
  MacroValueSlot* s = argument(handle, kTagFileHndl);
  if (!s || !s->value.ptr || !record32) return 0;
  std::memcpy(record32, s->value.ptr, kFileRecordBytes);
  return 1;
}

RK_API int tvsMacroGetArgValueFindHndl(int handle, FindHndl* out) {
  const uint8_t* p = storage(handle, kTagFindHndlRef);
  if (!p || !out) return 0;
  std::memcpy(out, p, sizeof *out);
  return 1;
}

// ---------------------------------------------------------------- arguments, written back
RK_API int tvsMacroSetArgValueText(int handle, const char* text) {
  MacroValueSlot* s = argument(handle, kTagText);
  if (!s || !s->value.ptr || !text) return 0;
  // The argument's storage holds `aux` bytes (0: a constant, never written).
  size_t length = std::strlen(text);
  // The terminator counts: with aux at 5, "four" fits and "seven" is refused. With aux at 0 even
  // the empty text needs one byte and is refused.
  if (length + 1 > s->aux) return 0;
  std::memcpy(s->value.ptr, text, length + 1);
  return 1;
}

RK_API int tvsMacroSetArgValueInt(int handle, int32_t value) {
  // Only the reference tag will do. A plain kTagInt slot holds a number with no variable behind
  // it, so there is nowhere to write back to.
  int32_t* p = reinterpret_cast<int32_t*>(writable(handle, kTagIntRef));
  if (!p) return 0;
  *p = value;
  return 1;
}

RK_API int tvsMacroSetArgValueReal(int handle, double value) {
  double* p = reinterpret_cast<double*>(writable(handle, kTagRealRef));
  if (!p) return 0;
  *p = value;
  return 1;
}

RK_API int tvsMacroSetArgValueVect(int handle, const Vector* value) {
  // A vector variable arrives as a reference to its storage.
  uint8_t* p = storage(handle, kTagVector, kTagVectorRef);
  if (!p || !value) return 0;
  std::memcpy(p, value, sizeof *value);
  return 1;
}

RK_API int tvsMacroSetArgValueStrAttr(int handle, StrAttr value) {
  uint8_t* p = storage(handle, kTagStrAttrRef);
  if (!p) return 0;
  recordToStrAttr(value, p);
  return 1;
}

RK_API int tvsMacroSetArgValueEntity(int handle, EntParam value) {
  uint8_t* p = storage(handle, kTagEntityRef);
  if (!p) return 0;
  recordToEntity(value, p);
  return 1;
}

RK_API int tvsMacroSetArgValueSubEntity(int handle, int32_t kind, const void* geometry) {
  uint8_t* p = storage(handle, kTagSubEntityRef);
  if (!p) return 0;
  // The cast only satisfies the record's non-const pointer field; the caller keeps its geometry.
  recordToSubEntity(SubEntity{kind, const_cast<void*>(geometry)}, p);
  return 1;
}

RK_API int tvsMacroSetArgValueAttr(int handle, Attr value) {
  uint8_t* p = storage(handle, kTagAttrRef);
  if (!p) return 0;
  recordToAttr(value, p);
  return 1;
}

RK_API int tvsMacroSetArgValuePropData(int handle, PropDataRec value) {
  uint8_t* p = storage(handle, kTagPropDataRef);
  if (!p) return 0;
  // The pair is passed as const: its two pointers stay as they are, and the new texts can go only
  // into the buffers they already point to.
  recordToProp(value, *reinterpret_cast<const PropPair*>(p));
  return 1;
}

RK_API int tvsMacroSetArgValueEntityHndl(int handle, EntityHndl value) {
  uint8_t* p = storage(handle, kTagEntHndlRef);
  if (!p) return 0;
  std::memcpy(p, &value, sizeof value);
  return 1;
}

RK_API int tvsMacroSetArgValueMemHndl(int handle, uint32_t value) {
  uint8_t* p = storage(handle, kTagMemHndlRef);
  if (!p) return 0;
  std::memcpy(p, &value, sizeof value);
  return 1;
}

RK_API int tvsMacroSetArgValueFileHndl(int handle, uintptr_t) { return argument(handle, kTagFileHndl) ? 1 : 0; }

RK_API int tvsMacroSetArgValueFindHndl(int handle, FindHndl value) {
  uint8_t* p = storage(handle, kTagFindHndlRef);
  if (!p) return 0;
  std::memcpy(p, &value, sizeof value);
  return 1;
}

// ---------------------------------------------------------------- the call's result
RK_API int tvsMacroSetRetValueText(const char* text) {
  if (!text) return 0;
  size_t length = std::strlen(text);
  // The terminator is included, so an empty text still gets a one-byte block. Capturing by
  // reference is fine because returnBlock runs the lambda before it returns.
  return returnBlock(kTagText, length + 1, [&](uint8_t* b) { std::memcpy(b, text, length + 1); });
}

RK_API int tvsMacroSetRetValueInt(int32_t value) {
  // Going through uint32_t keeps the upper half of the 64 bits zero: -1 becomes 0x00000000FFFFFFFF
  // instead of being sign-extended.
  returnValue(kTagInt, static_cast<uint32_t>(value));
  return 1;
}

RK_API int tvsMacroSetRetValueReal(double value) {
  uint64_t bits;
  // Copies the representation; a cast would convert the number and turn 1.5 into 1.
  std::memcpy(&bits, &value, sizeof bits);
  returnValue(kTagReal, bits);
  return 1;
}

RK_API int tvsMacroSetRetValueVect(const Vector* value) {
  if (!value) return 0;
  // The block comes zeroed from the macro allocator, so any bytes of kVectorBlock beyond the
  // Vector stay zero.
  return returnBlock(kTagVector, kVectorBlock, [&](uint8_t* b) { std::memcpy(b, value, sizeof *value); });
}

RK_API int tvsMacroSetRetValueStrAttr(StrAttr value) {
  return returnBlock(kTagStrAttrRef, kStrAttrBlock, [&](uint8_t* b) { recordToStrAttr(value, b); });
}

RK_API int tvsMacroSetRetValueEntity(EntParam value) {
  return returnBlock(kTagEntityRef, kEntityBlock, [&](uint8_t* b) { recordToEntity(value, b); });
}

RK_API int tvsMacroSetRetValueSubEntity(int32_t kind, const void* geometry) {
  return returnBlock(kTagSubEntityRef, kSubEntityBlock,
                     [&](uint8_t* b) { recordToSubEntity(SubEntity{kind, const_cast<void*>(geometry)}, b); });
}

RK_API int tvsMacroSetRetValueAttr(Attr value) {
  return returnBlock(kTagAttrRef, kAttrBlock, [&](uint8_t* b) { recordToAttr(value, b); });
}

RK_API int tvsMacroSetRetValuePropData(PropDataRec value) {
  // One block: the pair, then its name and value texts.
  return returnBlock(kTagPropDataRef, sizeof(PropPair) + kPropNameText + kPropValueText, [&](uint8_t* b) {
    // Both pointers lead into the block itself, the name directly after the pair and the value
    // kPropNameText bytes later. They must not be freed on their own, and the pair cannot be moved
    // to another block without setting them anew.
    PropPair pair{reinterpret_cast<char*>(b + sizeof(PropPair)),
                  reinterpret_cast<char*>(b + sizeof(PropPair) + kPropNameText)};
    std::memcpy(b, &pair, sizeof pair);
    recordToProp(value, pair);
  });
}

RK_API int tvsMacroSetRetValueEntityHndl(EntityHndl value) {
  return returnBlock(kTagEntHndlRef, sizeof value, [&](uint8_t* b) { std::memcpy(b, &value, sizeof value); });
}

RK_API int tvsMacroSetRetValueMemHndl(uint32_t value) {
  returnValue(kTagMemHndl, value);
  return 1;
}

RK_API int tvsMacroSetRetValueFileHndl(uintptr_t value) {
  // The value is stored as the slot's raw bits, without copying the record it may refer to.
  returnValue(kTagFileHndl, value);
  return 1;
}

RK_API int tvsMacroSetRetValueFindHndl(FindHndl value) {
  return returnBlock(kTagFindHndlRef, sizeof value, [&](uint8_t* b) { std::memcpy(b, &value, sizeof value); });
}
