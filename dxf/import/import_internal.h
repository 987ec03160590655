// What the DXF import's own files share beyond the exported steps: the
// group-node pool's release, the message boxes of the entry and small text
// helpers of the readers.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "RkDXF32/import_steps.h"

namespace rk::dxfimport {
void releaseGroupPool();                    // frees the pool once no node is handed out
void layerRowsChanged();                    // the layer rows or their fresh marks were written
double valueReal(const DxfGroup* g);        // the value as a real (0 when none)
long valueInt(const DxfGroup* g);           // the value as a decimal integer
void copyCut(char* dest, size_t size, const char* src);  // at most size - 1 bytes, on a character boundary
bool containsText(const char* haystack, const char* needle);
bool equalsNoCase(const char* a, const char* b);
constexpr double kPi = 3.14159265358979323846;
// The cosine and sine of an angle in radians. Most angles of a drawing are
// zero, whose cosine is exactly 1 and whose sine is the zero itself (a
// negative zero too), as the library gives them: no call is needed.
inline Vector cosSin(double radians) {
  if (radians == 0) return {1.0, radians};
  return {std::cos(radians), std::sin(radians)};
}
// The TEXT and MTEXT reader; with `attribOf` an ATTRIB of that INSERT.
int readTextEntity(int32_t file, DrawingId id, DxfGroup* cur, DxfXform* xf, DxfCvPrm* prm, bool mtext,
                   const DxfEntAttr* attribOf);
// A TEXT or MTEXT of a dimension block into `out` (text null when empty)
// and its alignment point, moved by `shift` and laid out, not created;
// its attributes into *attr when asked. 1, 0 on failure.
int dxfReadDimText(int32_t file, DrawingId id, DxfGroup* cur, DxfXform* xf, DxfCvPrm* prm, bool mtext, StrAttr* out,
                 Vector* at, Vector shift, DxfEntAttr* attr);
// Reads the caret pairs of a DXF text in place ("^ " its caret, a control
// byte "+", or nothing without `replace`); a double-byte character's trail
// byte 0x5E starts none. An MTEXT's are read with its codes.
void readCaretPairs(char* text, bool replace);
// The MTEXT codes of a text already laid out once (a dimension's text):
// as dxfConvertMtextCodes, but its caret pairs were read then, and a caret
// left in it is the text's own.
void convertMtextCodesAgain(char** text, uint16_t* singleCount, uint16_t* doubleCount);
// The pair `from` as the reader's current pair: its code and value only
// (a whole-record copy would move all 261 value bytes for a short value).
inline void takeAsCurrent(DxfGroup* to, const DxfGroup* from) {
  to->code = from->code;
  std::memcpy(to->value, from->value, std::strlen(from->value) + 1);
  to->next = nullptr;
}
// The result of `f`, or 0 when it ran out of memory on the way.
template <class F>
int unlessOutOfMemory(F&& f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// Reads the pairs from the read position up to the next pair of code 0,
// which becomes `current`, handing every other pair to `onPair` in file
// order as it is split (the pair lasts for the call); no list is made. 0
// when a pair cannot be read or the file ends first: the pairs before it
// were handed out all the same, so a reader keeps nothing of a failed read.
using PairSink = void (*)(void* sink, const DxfGroup* pair);
int readToNextEntity(int32_t file, DxfGroup* current, PairSink onPair, void* sink);
template <class OnPair>
int streamEntityGroups(int32_t file, DxfGroup* current, OnPair&& onPair) {
  using Sink = std::remove_reference_t<OnPair>;
  return readToNextEntity(
      file, current, [](void* sink, const DxfGroup* g) { (*static_cast<Sink*>(sink))(g); }, &onPair);
}

// Reads one entity's groups up to the next pair of code 0, which becomes
// the current pair; `onGroup` sees every other pair in file order. 0 when
// the list cannot be read or the file ends before the next entity.
template <class OnGroup>
int readEntityGroups(int32_t file, DxfGroup* current, OnGroup&& onGroup) {
  DxfGroup* list = dxfReadGroupsUntil(file, 0, "");
  if (!list) return 0;
  const DxfGroup* last = list;
  for (const DxfGroup* g = list; g; g = g->next) {
    last = g;
    if (g->code != 0) onGroup(g);
  }
  bool ended = last->code == 0;
  if (ended) takeAsCurrent(current, last);
  dxfFreeGroups(list);
  return ended ? 1 : 0;
}
}  // namespace rk::dxfimport
