// Operand and assignment operations: constants and symbols onto the stack,
// loads of variables, members and elements (as references to their
// storage), whole arrays, vectors and angles made of numbers, assignments
// by the target's kind, and the arguments routine parameters take over.
#include <cmath>
#include <cstring>

#include "RkPlatform.h"
#include "operations.h"
#include "stack.h"
#include "symbols.h"

namespace mac {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
char g_emptyText[1] = "";  // an unset text pointer reads as this (capacity 0: never written)

// A slot taken off the stack that frees what it owns unless it is kept.
struct Held {
  MacroValueSlot slot;
  // Taking the slot pops it at once, so the operands beneath it become the top of the stack.
  explicit Held(RunContext& r) : slot(takeSlot(r)) {}
  ~Held() { releaseSlot(slot); }
  // Passes ownership to the returned copy. Without clearing the flag here, the destructor would
  // release storage that the copy still points to.
  MacroValueSlot keep() {
    MacroValueSlot s = slot;
    slot.flags &= ~kSlotOwned;
    return s;
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
};

// The tag is tested before sp moves. The slot holds just a pointer to a symbol, so lowering sp is
// enough to drop it.
MacroSymbol* popSymbol(RunContext& r) {
  MacroValueSlot& s = slotAt(r, 1);
  if (s.tag != kTagSymbol) macroRunError(kMsgBadVariable);
  --r.sp;
  return s.value.symbol;
}

// Call it after popSymbol: the descriptor lies directly under its symbol, and the symbol's name is
// needed for the error text.
const MemberDesc* popMember(RunContext& r, const MacroSymbol* owner) {
  MacroValueSlot& s = slotAt(r, 1);
  if (s.tag != kTagMember) macroRunError(kMsgBadVariable, owner->name);
  --r.sp;
  return s.value.member;
}

// The comparison with stackBase comes first so that an empty stack is not read below its base.
bool hasMember(RunContext& r) { return r.sp > r.stackBase && r.sp[-1].tag == kTagMember; }

// The index is copied out before dropSlots gives up the slot it was read from. The array is passed
// only for its name in the error.
int32_t popIndex(RunContext& r, const MacroSymbol* array) {
  MacroValueSlot& s = slotAt(r, 1);
  int32_t index = 0;
  if (!macroToInt(s, &index)) macroRunError(kMsgIndexNotInteger, array->name);
  dropSlots(r, 1);
  return index;
}

// For a flagged symbol value.ptr leads to a ParamBlock and not to the variable's data, so code
// that may meet a parameter has to ask here before using value.
ParamBlock* paramOf(const MacroSymbol* s) {
  return (s->flags & kSymbolParam) ? static_cast<ParamBlock*>(s->value.ptr) : nullptr;
}

// Whether a parameter's argument is a value of the parameter's kind.
bool argumentFits(int32_t kind, uint16_t tag) {
  switch (kind) {
    // A vector is accepted both as a temporary made by opMakeVector and as a reference to stored
    // coordinates; both tags point to the same two doubles.
    case kKindVector: return tag == kTagVectorRef || tag == kTagVector;
    case kKindStrAttr: return tag == kTagStrAttrRef;
    case kKindAttr: return tag == kTagAttrRef;
    case kKindPropData: return tag == kTagPropDataRef;
    case kKindEntity: return tag == kTagEntityRef;
    case kKindSubEntity: return tag == kTagSubEntityRef;
    case kKindDlgCtrl: return tag == kTagDlgCtrlRef;
    case kKindEntHndl: return tag == kTagEntHndlRef;
    case kKindFindHndl: return tag == kTagFindHndlRef;
    case kKindMemHndl: return tag == kTagMemHndlRef;
    case kKindString: return tag == kTagText;
    default: return false;
  }
}

// The storage of a variable with a value block, or of the argument a
// parameter holds; null when the parameter holds no value of its kind.
uint8_t* blockOf(const MacroSymbol* s) {
  // A null result is left to the caller, which picks the error: kMsgBadVariable when loading,
  // kMsgBadLeft when assigning.
  if (const ParamBlock* p = paramOf(s)) {
    return argumentFits(s->kind, p->arg.tag) ? static_cast<uint8_t*>(p->arg.value.ptr) : nullptr;
  }
  return static_cast<uint8_t*>(s->value.ptr);
}

// A string variable's characters and buffer bytes (0: read-only).
char* textOf(const MacroSymbol* s, uint32_t* capacity) {
  // A parameter's capacity comes from the aux field of its argument, as its own count holds the
  // argument's tag. An ordinary string keeps its buffer size in count.
  if (const ParamBlock* p = paramOf(s)) {
    *capacity = p->arg.aux;
    return p->arg.tag == kTagText ? static_cast<char*>(p->arg.value.ptr) : nullptr;
  }
  *capacity = s->count;
  return static_cast<char*>(s->value.ptr);
}

// An ordinary variable stores the handle inside the symbol itself. A parameter yields the storage
// its argument refers to, so a write through the pointer lands there.
uint32_t* memHndlOf(MacroSymbol* s) {
  if (paramOf(s)) return reinterpret_cast<uint32_t*>(blockOf(s));
  return reinterpret_cast<uint32_t*>(&s->value.integer);
}

// Unlike a memory handle, a file handle parameter works on the copy in its own block, so assigning
// to it does not change the variable that was passed.
uint64_t* fileHndlOf(MacroSymbol* s) {
  if (ParamBlock* p = paramOf(s)) return p->arg.tag == kTagFileHndl ? &p->own.bits : nullptr;
  return &s->value.bits;
}

uint8_t* elementAt(RunContext& r, const MacroSymbol* array) {
  int32_t index = popIndex(r, array);
  // The negative test must come before the cast, which would turn -1 into a huge unsigned number.
  // With a count of 10 the indexes 0 to 9 pass.
  if (index < 0 || static_cast<uint32_t>(index) >= array->count) macroRunError(kMsgIndexRange, array->name);
  return static_cast<uint8_t*>(array->value.ptr) + elementSize(array->kind) * static_cast<size_t>(index);
}

// Copies at most capacity - 1 bytes of the text, never splitting a
// double-byte character.
void copyText(char* dst, uint32_t capacity, const char* src) {
  // Without this return capacity - 1 would wrap round to the largest unsigned value and lift the
  // limit.
  if (capacity == 0) return;
  size_t length = std::strlen(src);
  // With capacity 5 there is room for 4 bytes. Three ASCII letters followed by one double-byte
  // character need 5, so just the three letters are copied.
  if (length > capacity - 1) length = rkSjisCutLength(src, length, capacity - 1);
  // memmove is used because source and target may overlap, as when a string is assigned to itself.
  std::memmove(dst, src, length);
  dst[length] = '\0';
}

// For the inline form the characters start at the member's position; the other forms hold a
// pointer there, which has to be followed first.
void pushText(RunContext& r, uint8_t* at, const MemberDesc* d) {
  switch (d->textForm) {
    case kTextInline: return pushRef(r, kTagText, at, d->capacity);
    case kTextPointer: {
      char* text = *reinterpret_cast<char**>(at);
      return text ? pushRef(r, kTagText, text, d->capacity) : pushRef(r, kTagText, g_emptyText, 0);
    }
    default: {
      // Capacity 0 marks the text as read-only through this reference. Assigning to the member
      // goes through storeMember, which replaces the pointer and needs no capacity.
      char* text = *reinterpret_cast<char**>(at);
      return pushRef(r, kTagText, text ? text : g_emptyText, 0);
    }
  }
}

// What is pushed refers to the member's storage and copies nothing, so a change made to the member
// before the slot is used will show in it.
void pushMember(RunContext& r, uint8_t* at, const MemberDesc* d) {
  switch (d->kind) {
    case kKindReal: return pushRef(r, kTagRealRef, at);
    case kKindInt: return pushRef(r, kTagIntRef, at);
    case kKindString: return pushText(r, at, d);
    case kKindVector: return pushRef(r, kTagVectorRef, at);
    case kKindStrAttr: return pushRef(r, kTagStrAttrRef, at);
    case kKindAttr: return pushRef(r, kTagAttrRef, at);
    case kKindPropData: return pushRef(r, kTagPropDataRef, at);
    case kKindEntity: return pushRef(r, kTagEntityRef, at);
    case kKindDlgCtrl: return pushRef(r, kTagDlgCtrlRef, at);
    case kKindSubEntity: return pushRef(r, kTagSubEntityRef, at);
    default: macroRunError(kMsgBadVariable);
  }
}

// Copies characters into the buffers dst already has and leaves its pointers alone, so the two
// pairs never come to share text. A missing source text empties the target, and a missing target
// buffer is skipped.
void copyPair(PropPair* dst, const PropPair* src) {
  if (dst == src) return;
  if (dst->name) copyText(dst->name, kPropNameText, src->name ? src->name : "");
  if (dst->value) copyText(dst->value, kPropValueText, src->value ? src->value : "");
}

void copyDlgCtrl(DlgCtrlBlock* dst, const DlgCtrlBlock* src) {
  if (dst == src) return;
  char* copy = nullptr;
  // The duplicate is made before anything in dst changes, so running out of memory leaves dst as
  // it was.
  if (src->str && !(copy = macroCopyText(src->str))) macroRunError(kMsgNoMemory);
  macroFree(dst->str);
  *dst = *src;
  // The structure copy has just put the source's pointer here. Replacing it gives each block a
  // text of its own, which can be freed separately.
  dst->str = copy;
}

bool numberOf(const MacroValueSlot& v, double* out) {
  bool integral = false;
  return macroToReal(v, out, &integral);
}

// The tag has to match exactly because it is the only evidence that the value points to a block of
// this many bytes. memmove allows a block to be assigned to itself.
void storeBlock(uint8_t* at, const MacroValueSlot& v, uint16_t tag, size_t bytes, const char* name) {
  if (v.tag != tag) macroRunError(kMsgBadAssign, name);
  std::memmove(at, v.value.ptr, bytes);
}

// The descriptor's kind decides both which values are accepted and how they are stored; name
// serves only the error messages.
void storeMember(uint8_t* at, const MemberDesc* d, const MacroValueSlot& v, const char* name) {
  double x = 0;
  switch (d->kind) {
    case kKindReal:
      if (!numberOf(v, &x)) macroRunError(kMsgBadAssign, name);
      // memcpy writes the double without relying on the alignment of a position inside a byte
      // block.
      std::memcpy(at, &x, sizeof x);
      return;
    case kKindInt: {
      if (!numberOf(v, &x)) macroRunError(kMsgBadAssign, name);
      int32_t i = roundToInt(x);
      std::memcpy(at, &i, sizeof i);
      return;
    }
    case kKindString: {
      const char* src = slotText(v);
      if (!src) macroRunError(kMsgBadAssign, name);
      if (d->textForm == kTextInline) return copyText(reinterpret_cast<char*>(at), d->capacity, src);
      char** slot = reinterpret_cast<char**>(at);
      if (d->textForm == kTextPointer) {
        // The buffer is not allocated here: a member whose pointer is unset takes nothing, and no
        // error is raised.
        if (*slot) copyText(*slot, d->capacity, src);
        return;
      }
      char* copy = macroCopyText(src);  // a dlgCtrl keeps its own copy of the text
      if (!copy) macroRunError(kMsgNoMemory);
      // The old text is freed only once the copy exists, so a failed allocation keeps the member's
      // text.
      macroFree(*slot);
      *slot = copy;
      return;
    }
    case kKindVector:
      if (v.tag != kTagVector && v.tag != kTagVectorRef) macroRunError(kMsgBadAssign, name);
      std::memmove(at, v.value.ptr, kVectorBlock);
      return;
    case kKindStrAttr: return storeBlock(at, v, kTagStrAttrRef, kStrAttrBlock, name);
    case kKindAttr: return storeBlock(at, v, kTagAttrRef, kAttrBlock, name);
    case kKindEntity: return storeBlock(at, v, kTagEntityRef, kEntityBlock, name);
    case kKindSubEntity: return storeBlock(at, v, kTagSubEntityRef, kSubEntityBlock, name);
    case kKindPropData:
      if (v.tag != kTagPropDataRef) macroRunError(kMsgBadAssign, name);
      // A pair holds pointers to its texts, so a plain block copy would make both pairs share the
      // same buffers; copyPair moves the characters instead.
      return copyPair(reinterpret_cast<PropPair*>(at), static_cast<const PropPair*>(v.value.ptr));
    case kKindDlgCtrl:
      if (v.tag != kTagDlgCtrlRef) macroRunError(kMsgBadAssign, name);
      return copyDlgCtrl(reinterpret_cast<DlgCtrlBlock*>(at), static_cast<const DlgCtrlBlock*>(v.value.ptr));
    default: macroRunError(kMsgBadLeft, name);
  }
}

// Serves the targets that need no member descriptor. Array and structured kinds have no case here
// and end in kMsgBadLeft.
void storeScalar(MacroSymbol* s, const MacroValueSlot& v) {
  double x = 0;
  switch (s->kind) {
    case kKindReal:
      if (!numberOf(v, &x)) macroRunError(kMsgBadAssign, s->name);
      s->value.real = x;
      return;
    case kKindInt:
      if (!numberOf(v, &x)) macroRunError(kMsgBadAssign, s->name);
      s->value.integer = roundToInt(x);
      return;
    case kKindString: {
      uint32_t capacity = 0;
      char* text = textOf(s, &capacity);
      if (!text || capacity == 0) macroRunError(kMsgBadLeft, s->name);  // a constant text is not written
      const char* src = slotText(v);
      if (!src) macroRunError(kMsgBadAssign, s->name);
      return copyText(text, capacity, src);
    }
    case kKindEntHndl: case kKindFindHndl: {
      uint8_t* block = blockOf(s);
      if (!block) macroRunError(kMsgBadLeft, s->name);
      bool handle = s->kind == kKindEntHndl;
      return storeBlock(block, v, handle ? kTagEntHndlRef : kTagFindHndlRef,
                        handle ? sizeof(EntityHndl) : sizeof(FindHndl), s->name);
    }
    case kKindMemHndl: {
      uint32_t* handle = memHndlOf(s);
      if (!handle) macroRunError(kMsgBadLeft, s->name);
      // The value may come as a reference to a stored handle or as the handle itself, and the tag
      // tells which one to read.
      if (v.tag == kTagMemHndlRef) {
        *handle = *static_cast<const uint32_t*>(v.value.ptr);
      } else if (v.tag == kTagMemHndl) {
        *handle = static_cast<uint32_t>(v.value.integer);
      } else {
        macroRunError(kMsgBadAssign, s->name);
      }
      return;
    }
    case kKindFileHndl: {
      uint64_t* handle = fileHndlOf(s);
      if (!handle) macroRunError(kMsgBadLeft, s->name);
      if (v.tag != kTagFileHndl) macroRunError(kMsgBadAssign, s->name);
      *handle = v.value.bits;
      return;
    }
    case kKindIntParam: case kKindRealParam: {
      // paramOf is used without a null test, so symbols of these two kinds must carry
      // kSymbolParam.
      const MacroValueSlot& arg = paramOf(s)->arg;
      if (!numberOf(v, &x)) macroRunError(kMsgBadAssign, s->name);
      // The argument's tag, not the parameter's kind, decides the type written. A real parameter
      // that was given an integer stores an int32_t, so the value goes through roundToInt first.
      if (arg.tag == kTagIntRef) {
        *static_cast<int32_t*>(arg.value.ptr) = roundToInt(x);
      } else if (arg.tag == kTagRealRef) {
        *static_cast<double*>(arg.value.ptr) = x;
      } else {
        macroRunError(kMsgBadLeft, s->name);
      }
      return;
    }
    default: macroRunError(kMsgBadLeft, s->name);
  }
}

// Bytes of the storage an owned value of the tag points to (0: unknown).
size_t ownedBytes(const MacroValueSlot& a) {
  switch (a.tag) {
    // The terminating zero is counted, so the copied text stays terminated: "abc" needs 4 bytes.
    case kTagText: return std::strlen(static_cast<const char*>(a.value.ptr)) + 1;
    case kTagVector: case kTagVectorRef: return kVectorBlock;
    case kTagStrAttrRef: return kStrAttrBlock;
    case kTagAttrRef: return kAttrBlock;
    case kTagEntityRef: return kEntityBlock;
    case kTagSubEntityRef: return kSubEntityBlock;
    case kTagEntHndlRef: return sizeof(EntityHndl);
    case kTagFindHndlRef: return sizeof(FindHndl);
    // Covers the pair and both of its text buffers, matching the single block that adoptBlock lays
    // out.
    case kTagPropDataRef: return sizeof(PropPair) + kPropNameText + kPropValueText;
    default: return 0;
  }
}

// Copies an owned argument into the parameter's own block, so that no
// reference into it outlives its storage.
void adoptBlock(RunContext& r, ParamBlock* p, MacroValueSlot& a) {
  size_t bytes = ownedBytes(a);
  // Storage of unknown size cannot be copied. The parameter keeps using it where it is, and
  // releaseAtEnd takes over the duty to free it.
  if (bytes == 0) {
    r.releaseAtEnd.push_back(a.value.ptr);
    a.flags &= ~kSlotOwned;
    return;
  }
  if (p->blockSize < bytes) {
    // The outgrown block is queued, not freed at once, because references to it may still be in
    // use. A block that is large enough is reused.
    if (p->block) r.releaseAtEnd.push_back(p->block);
    p->block = macroAlloc(bytes);
    // Size and pointer are kept in step, so after a failed allocation a later call sees size 0 and
    // tries again.
    p->blockSize = p->block ? bytes : 0;
    if (!p->block) {
      // The argument is released first because control does not come back from macroRunError.
      releaseSlot(a);
      macroRunError(kMsgNoMemory);
    }
  }
  if (a.tag == kTagPropDataRef) {
    auto* pair = static_cast<PropPair*>(p->block);
    // The block is laid out as the pair, then the name buffer, then the value buffer. The pointers
    // must be set to this block before copyPair, which writes through them; copying the old ones
    // would leave them aimed at storage released below.
    pair->name = reinterpret_cast<char*>(pair + 1);
    pair->value = pair->name + kPropNameText;
    copyPair(pair, static_cast<const PropPair*>(a.value.ptr));
  } else {
    std::memcpy(p->block, a.value.ptr, bytes);
  }
  // Release comes after the copy and before the pointer is replaced; in another order it would
  // lose the old storage or free the new block.
  releaseSlot(a);
  a.value.ptr = p->block;
  // aux has 16 bits, so the capacity is capped at 65535. It is the size of the whole block: a
  // 10-byte text in a reused block of 100 bytes can grow to fill the 100.
  if (a.tag == kTagText) a.aux = static_cast<uint16_t>(p->blockSize > 0xFFFF ? 0xFFFF : p->blockSize);
}

}  // namespace

// Numbers are pushed as references into the constant's symbol and flagged as constant. A text gets
// capacity 0 instead, which storeScalar refuses to write to.
void opPushConst(RunContext& r) {
  MacroSymbol* c = operandAt(r).symbol;
  switch (c->kind) {
    case kKindRealConst:
      pushRef(r, kTagRealRef, &c->value.real);
      r.sp[-1].flags = kSlotConstant;
      return;
    case kKindIntConst:
      pushRef(r, kTagIntRef, &c->value.integer);
      r.sp[-1].flags = kSlotConstant;
      return;
    default: return pushRef(r, kTagText, c->value.ptr, 0);
  }
}

void opPushSymbol(RunContext& r) {
  const Operand& o = operandAt(r);
  MacroValueSlot& s = pushSlot(r);
  // An operand names either a symbol or a member descriptor; a null symbol means that the member
  // field is the one to use.
  if (o.symbol) {
    s.tag = kTagSymbol;
    s.value.symbol = o.symbol;
  } else {
    s.tag = kTagMember;
    s.value.member = o.member;
  }
}

// Operands are popped in the order symbol, member, index, so they must have been pushed the other
// way round: index first and symbol last.
void opLoad(RunContext& r) {
  MacroSymbol* s = popSymbol(r);
  int32_t kind = s->kind;
  if (isStructured(kind)) {
    const MemberDesc* d = popMember(r, s);
    uint8_t* block = blockOf(s);
    if (!block) macroRunError(kMsgBadVariable, s->name);
    return pushMember(r, block + d->position, d);
  }
  // The range test relies on the array kinds whose elements have members being numbered without a
  // gap between these two.
  if (kind >= kKindVectorArray && kind <= kKindDlgCtrlArray) {
    const MemberDesc* d = popMember(r, s);
    return pushMember(r, elementAt(r, s) + d->position, d);
  }
  switch (kind) {
    case kKindReal: return pushRef(r, kTagRealRef, &s->value.real);
    case kKindInt: return pushRef(r, kTagIntRef, &s->value.integer);
    case kKindString: {
      uint32_t capacity = 0;
      char* text = textOf(s, &capacity);
      if (!text) macroRunError(kMsgBadVariable, s->name);
      return pushRef(r, kTagText, text, static_cast<uint16_t>(capacity));
    }
    case kKindEntHndl: case kKindFindHndl: {
      uint8_t* block = blockOf(s);
      if (!block) macroRunError(kMsgBadVariable, s->name);
      return pushRef(r, kind == kKindEntHndl ? kTagEntHndlRef : kTagFindHndlRef, block);
    }
    case kKindMemHndl: {
      uint32_t* handle = memHndlOf(s);
      if (!handle) macroRunError(kMsgBadVariable, s->name);
      return pushRef(r, kTagMemHndlRef, handle);
    }
    case kKindFileHndl: {
      uint64_t* handle = fileHndlOf(s);
      if (!handle) macroRunError(kMsgBadVariable, s->name);
      MacroValueSlot& slot = pushSlot(r);
      slot.tag = kTagFileHndl;
      // A file handle is pushed by value, so a later assignment to the variable does not alter
      // this slot, unlike the references pushed for the other kinds.
      slot.value.bits = *handle;
      return;
    }
    case kKindIntParam: case kKindRealParam: {
      MacroValueSlot arg = paramOf(s)->arg;
      // The parameter goes on holding the argument, so the copy must not claim to own its storage;
      // the constant mark is dropped as well.
      arg.flags = 0;
      pushSlot(r) = arg;
      return;
    }
    default: macroRunError(kMsgBadVariable, s->name);
  }
}

void opElementLoad(RunContext& r) {
  MacroSymbol* s = popSymbol(r);
  int32_t kind = s->kind;
  // The descriptor lies above the index, so it has to come off before popIndex is called.
  const MemberDesc* d = kind == kKindStrAttr || kind == kKindEntity ? popMember(r, s) : nullptr;
  if (kind == kKindString || d) {
    char* text = nullptr;
    uint32_t capacity = 0;
    if (d) {
      uint8_t* block = blockOf(s);
      if (d->kind != kKindString || !block) macroRunError(kMsgBadVariable, s->name);
      text = reinterpret_cast<char*>(block + d->position);
      capacity = d->capacity;
    } else if (!(text = textOf(s, &capacity))) {
      macroRunError(kMsgBadVariable, s->name);
    }
    int32_t index = popIndex(r, s);
    // A read-only text reports capacity 0, so its own length sets the bound. The terminating zero
    // may be read: "abc" allows the indexes 0 to 3.
    uint32_t bound = capacity ? capacity : static_cast<uint32_t>(std::strlen(text) + 1);
    if (index < 0 || static_cast<uint32_t>(index) >= bound) macroRunError(kMsgIndexRange, s->name);
    MacroValueSlot& slot = pushSlot(r);
    slot.tag = d ? kTagInt : kTagChar;
    // Going through unsigned char keeps bytes of double-byte characters positive: 0x82 reads as
    // 130, not -126.
    slot.value.integer = static_cast<unsigned char>(text[index]);
    return;
  }
  switch (kind) {
    case kKindRealArray: return pushRef(r, kTagRealRef, elementAt(r, s));
    case kKindIntArray: return pushRef(r, kTagIntRef, elementAt(r, s));
    case kKindVectorArray: return pushRef(r, kTagVectorRef, elementAt(r, s));
    case kKindPropDataArray: return pushRef(r, kTagPropDataRef, elementAt(r, s));
    case kKindSubEntityArray: return pushRef(r, kTagSubEntityRef, elementAt(r, s));
    case kKindDlgCtrlArray: return pushRef(r, kTagDlgCtrlRef, elementAt(r, s));
    default: macroRunError(kMsgBadVariable, s->name);
  }
}

// No index is taken. The slot gets the address of the first element, and the element count is
// passed along with it.
void opArrayLoad(RunContext& r) {
  MacroSymbol* s = popSymbol(r);
  uint16_t tag = 0;
  switch (s->kind) {
    case kKindRealArray: tag = kTagRealRef; break;
    case kKindIntArray: tag = kTagIntRef; break;
    case kKindVectorArray: tag = kTagVectorRef; break;
    case kKindPropDataArray: tag = kTagPropDataRef; break;
    case kKindSubEntityArray: tag = kTagVector; break;
    case kKindDlgCtrlArray: tag = kTagDlgCtrlArray; break;
    default: macroRunError(kMsgBadVariable, s->name);
  }
  pushRef(r, tag, s->value.ptr, s->count);
}

void opMakeVector(RunContext& r) {
  double x = 0, y = 0;
  // x was pushed first and so lies in the second slot from the top, with y above it. Both are read
  // before dropSlots removes them.
  if (!numberOf(slotAt(r, 2), &x) || !numberOf(slotAt(r, 1), &y)) macroRunError(kMsgBadValue);
  auto* v = static_cast<double*>(macroAlloc(kVectorBlock));
  if (!v) macroRunError(kMsgNoMemory);
  v[0] = x;
  v[1] = y;
  dropSlots(r, 2);
  MacroValueSlot& s = pushSlot(r);
  s.tag = kTagVector;
  // The flag makes whoever consumes the slot responsible for the block allocated above.
  s.flags = kSlotOwned;
  s.value.ptr = v;
}

void opAngle(RunContext& r) {
  double a = 0, b = 0;
  if (!numberOf(slotAt(r, 2), &a) || !numberOf(slotAt(r, 1), &b)) macroRunError(kMsgBadValue);
  // Must come before the next line, which would otherwise give -90 for a pair of zeros.
  if (a == 0 && b == 0) macroRunError(kMsgFloatingPoint);  // no direction
  // A zero a is handled apart to avoid the division. The result stays between -90 and 90 because
  // opposite directions share one ratio: (1, 1) and (-1, -1) both give 45.
  double degrees = a == 0 ? (b > 0 ? 90.0 : -90.0) : std::atan(b / a) * kDegreesPerRadian;
  checkFloat();
  dropSlots(r, 2);
  pushReal(r, degrees);
}

void opAssign(RunContext& r) {
  // The value lies on top of the target's operands, so it comes off first. Held also releases it
  // if the scope is left before keep is called.
  Held value(r);
  MacroSymbol* s = popSymbol(r);
  int32_t kind = s->kind;
  if (isStructured(kind)) {
    const MemberDesc* d = popMember(r, s);
    uint8_t* block = blockOf(s);
    if (!block) macroRunError(kMsgBadLeft, s->name);
    storeMember(block + d->position, d, value.slot, s->name);
  } else if (kind >= kKindVectorArray && kind <= kKindDlgCtrlArray && hasMember(r)) {
    // An array target without a member descriptor does not come here; it falls to storeScalar,
    // which rejects it.
    const MemberDesc* d = popMember(r, s);
    storeMember(elementAt(r, s) + d->position, d, value.slot, s->name);
  } else {
    storeScalar(s, value.slot);
  }
  // The value is pushed back so that assignments can be chained. It is the value as given, not as
  // stored: assigning 2.5 to an integer still leaves 2.5 for the next target.
  pushSlot(r) = value.keep();
}

void opElementAssign(RunContext& r) {
  Held value(r);
  MacroSymbol* s = popSymbol(r);
  int32_t kind = s->kind;
  // An entity brings a descriptor too, but no case below stores into one, so it ends in
  // kMsgBadLeft.
  const MemberDesc* d = kind == kKindStrAttr || kind == kKindEntity ? popMember(r, s) : nullptr;
  double x = 0;
  if (kind == kKindString || kind == kKindStrAttr) {
    char* text = nullptr;
    uint32_t capacity = 0;
    if (d) {
      uint8_t* block = blockOf(s);
      if (d->kind != kKindString || !block) macroRunError(kMsgBadLeft, s->name);
      text = reinterpret_cast<char*>(block + d->position);
      capacity = d->capacity;
    } else {
      text = textOf(s, &capacity);
    }
    // Besides refusing read-only texts, this keeps capacity - 1 in the index test from wrapping. A
    // capacity of 8 then allows the indexes 0 to 6.
    if (!text || capacity == 0) macroRunError(kMsgBadLeft, s->name);
    int32_t index = popIndex(r, s);
    // The last byte keeps the terminating zero.
    if (index < 0 || static_cast<uint32_t>(index) >= capacity - 1) macroRunError(kMsgIndexRange, s->name);
    if (!numberOf(value.slot, &x)) macroRunError(kMsgBadAssign, s->name);
    // Only the low byte is stored, so a double-byte character has to be written as two elements.
    text[index] = static_cast<char>(roundToInt(x));
  } else {
    uint8_t* at = nullptr;
    switch (kind) {
      case kKindRealArray:
        // elementAt pops the index, so it runs once in each case, and a bad index is reported
        // before a bad value.
        at = elementAt(r, s);
        if (!numberOf(value.slot, &x)) macroRunError(kMsgBadAssign, s->name);
        std::memcpy(at, &x, sizeof x);
        break;
      case kKindIntArray: {
        at = elementAt(r, s);
        if (!numberOf(value.slot, &x)) macroRunError(kMsgBadAssign, s->name);
        int32_t i = roundToInt(x);
        std::memcpy(at, &i, sizeof i);
        break;
      }
      case kKindVectorArray:
        at = elementAt(r, s);
        if (value.slot.tag != kTagVector && value.slot.tag != kTagVectorRef) macroRunError(kMsgBadAssign, s->name);
        std::memmove(at, value.slot.value.ptr, kVectorBlock);
        break;
      case kKindPropDataArray:
        at = elementAt(r, s);
        if (value.slot.tag != kTagPropDataRef) macroRunError(kMsgBadAssign, s->name);
        copyPair(reinterpret_cast<PropPair*>(at), static_cast<const PropPair*>(value.slot.value.ptr));
        break;
      default: macroRunError(kMsgBadLeft, s->name);
    }
  }
  pushSlot(r) = value.keep();
}

void opArrayAssign(RunContext& r) {
  // The array symbol is on top and the target beneath it, the reverse of the order in which they
  // are popped into an assignment's usual names.
  MacroSymbol* array = popSymbol(r);
  MacroSymbol* target = popSymbol(r);
  // No member path reaches a pointer member, so an entity member takes
  // nothing from the array; any other target is wrong.
  if (target->kind != kKindEntity || !hasMember(r) || r.sp[-1].value.member->wholeVariable) {
    macroRunError(kMsgBadLeft, target->name);
  }
  popMember(r, target);
  // Nothing is stored; the reference to the array's data is pushed as the result, so the stack
  // still ends with one value.
  pushRef(r, kTagVectorRef, array->value.ptr, array->count);
}

// Turns plain values into references to the parameter's own storage, so loads and assignments meet
// one form. References not owned by the slot stay as they are, so writes reach the storage they
// name. The caller's arg is left unchanged even when its owned storage has been taken over, so it
// must not be released again.
void adoptArgument(RunContext& r, MacroSymbol* param, MacroValueSlot& arg) {
  auto* p = static_cast<ParamBlock*>(param->value.ptr);
  MacroValueSlot a = arg;
  switch (a.tag) {
    case kTagReal:
      // The number is saved before the slot is rebuilt, since the rebuilding clears its value.
      p->own.real = a.value.real;
      a = MacroValueSlot{kTagRealRef, 0, 0, {}};
      a.value.ptr = &p->own.real;
      break;
    case kTagInt: case kTagChar:
      // A character is widened to an integer here, so the parameter can later take any 32-bit
      // value.
      p->own.integer = a.value.integer;
      a = MacroValueSlot{kTagIntRef, 0, 0, {}};
      a.value.ptr = &p->own.integer;
      break;
    case kTagMemHndl:
      p->own.integer = a.value.integer;
      a = MacroValueSlot{kTagMemHndlRef, 0, 0, {}};
      a.value.ptr = &p->own.integer;
      break;
    // The tag stays a value tag; fileHndlOf checks for it and then works on own.bits.
    case kTagFileHndl: p->own.bits = a.value.bits; break;
    default: break;
  }
  if (a.flags & kSlotOwned) adoptBlock(r, p, a);
  // Stored after adoptBlock, which may have changed both the pointer and the capacity in a.
  p->arg = a;
  // For a parameter, count holds the tag of its argument and not a number of elements or bytes.
  param->count = a.tag;
}

}  // namespace mac
