// The program's part of the drawing-object writer classes: construction,
// copying and field access, exported under the class names for the
// outside writer, which owns the writing itself.
#include <cstring>

#include "TpwObjects.h"

namespace {

constexpr uint32_t kLineWord = 0x0200;  // type 2, layer 0
constexpr uint32_t kTermWord = 0xFFFF;  // type 255, layer 255
constexpr uint32_t kArcCircType = 3;
constexpr int kHalvedType = 5;

void copyWords(uint32_t* to, const uint32_t* from) { std::memcpy(to, from, kTpwWords * sizeof(uint32_t)); }

// The seven words of the first block, field by field.
void copyFirstBlock(CTpwObject& to, const CTpwObject& from) {
  to.objectWord = from.objectWord;
  to.group = from.group;
  to.attribute = from.attribute;
  std::memcpy(to.extra, from.extra, sizeof to.extra);
}

// Clears the whole block before marking its first word, so a new object's other words read as 0.
void secondBlock(uint32_t* block) {
  std::memset(block, 0, kTpwWords * sizeof(uint32_t));
  block[0] = kTpwSecondBlockMark;
}

}  // namespace

// ---------------------------------------------------------------- CTpwObject
CTpwObject::CTpwObject() : objectWord(0), group(0), attribute(0), extra{0, 0, 0, 0} {}

CTpwObject::CTpwObject(const CTpwObject& other) { copyFirstBlock(*this, other); }

CTpwObject::~CTpwObject() = default;

CTpwObject& CTpwObject::operator=(const CTpwObject& other) {
  copyFirstBlock(*this, other);
  return *this;
}

// Rebuilds the word from the low eight bits of the type and the layer already there: type 5 on
// 0x0203 gives 0x0503.
void CTpwObject::SetObjectType(int type) {
  objectWord = (static_cast<uint32_t>(type) & 0xFF) << 8 | (objectWord & kTpwLayerMask);
}

int CTpwObject::GetObjectType() const { return static_cast<int>((objectWord & kTpwTypeMask) >> 8); }

void CTpwObject::SetLayer(int layer) { objectWord = (objectWord & kTpwTypeMask) + static_cast<uint32_t>(layer); }

int CTpwObject::GetLayer() const { return static_cast<int>(objectWord & kTpwLayerMask); }

// Keeps the low sixteen bits only, so 65537 is stored as 1.
void CTpwObject::SetGroupNumber(int number) { group = static_cast<uint32_t>(number) & 0xFFFF; }

// Colour and line type share the attribute word, and each setter clears just its own bits. From 0,
// colour 3 and line type 1 give 0x0301 in either order.
void CTpwObject::SetColor(int color) {
  attribute = (attribute & ~kTpwColorMask) | (static_cast<uint32_t>(color) & 0xFF) << 8;
}

int CTpwObject::GetColor() const { return static_cast<int>((attribute & kTpwColorMask) >> 8); }

void CTpwObject::SetLineType(int lineType) {
  attribute = (attribute & ~kTpwLineTypeMask) | (static_cast<uint32_t>(lineType) & 0xFF);
}

int CTpwObject::GetLineType() const { return static_cast<int>(attribute & kTpwLineTypeMask); }

// ---------------------------------------------------------------- lines and terminators
CTpwLine::CTpwLine() { objectWord = kLineWord; }
CTpwLine::CTpwLine(const CTpwLine& other) : CTpwObject(other) {}
CTpwLine& CTpwLine::operator=(const CTpwLine& other) {
  CTpwObject::operator=(other);
  return *this;
}

CTpwTerm::CTpwTerm() { objectWord = kTermWord; }
CTpwTerm::CTpwTerm(const CTpwTerm& other) : CTpwObject(other) {}
CTpwTerm& CTpwTerm::operator=(const CTpwTerm& other) {
  CTpwObject::operator=(other);
  return *this;
}

// ---------------------------------------------------------------- arcs and circles
CTpwArcCirc::CTpwArcCirc() {
  SetObjectType(kArcCircType);
  secondBlock(second);
}

// The second block is copied whole, its mark included, so secondBlock is not needed here.
CTpwArcCirc::CTpwArcCirc(const CTpwArcCirc& other) : CTpwObject(other) { copyWords(second, other.second); }

CTpwArcCirc& CTpwArcCirc::operator=(const CTpwArcCirc& other) {
  CTpwObject::operator=(other);
  copyWords(second, other.second);
  return *this;
}

// ---------------------------------------------------------------- texts
CTpwText::CTpwText() : itemCount(0) { secondBlock(second); }

// The text owns the strings its items point to. They are held as untyped pointers and must be cast
// back to char before delete[], because deleting through a void pointer is undefined.
CTpwText::~CTpwText() {
  for (int i = 0; i < items.GetSize(); ++i) delete[] static_cast<char*>(items.GetAt(i));
  items.RemoveAll();
}

// Copies from this object into `other`, the reverse of an assignment. Only the two word blocks go
// across: the items and itemCount of `other` stay as they were, so no string gets two owners.
void CTpwText::Dup(CTpwText* other) const {
  if (!other) return;
  copyFirstBlock(*other, *this);
  copyWords(other->second, second);
}

// Does nothing unless the type is 5. The width word is halved as a signed number, rounding towards
// zero (7 gives 3, -7 gives -3); an unsigned division would turn a negative width into a large
// positive one. Each further call halves it again.
void CTpwText::SetHalfWidth() {
  if (GetObjectType() != kHalvedType) return;
  int32_t width = static_cast<int32_t>(second[1]);
  second[1] = static_cast<uint32_t>(width / 2);
}

// Both tests go by itemCount, not by the size of the items array.
bool CTpwText::IsEmpty() const { return itemCount == 0; }
bool CTpwText::IsFull() const { return itemCount == kTpwTextFull; }

// ---------------------------------------------------------------- the head record
CTpwHead::CTpwHead() { std::memset(bytes, 0, sizeof bytes); }

CTpwHead& CTpwHead::operator=(const CTpwHead& other) {
  std::memcpy(bytes, other.bytes, sizeof bytes);
  return *this;
}

// Copied as bytes, since a place inside a byte array need not be aligned for a double.
void CTpwHead::SetScale(double scale) { std::memcpy(bytes + kScaleOffset, &scale, sizeof scale); }

// Answers 1 only when the whole record was written; a null environment gives 0 without a write.
int CTpwHead::TpwWrite(CTpwEnv* env) { return env && env->output.Write(bytes, sizeof bytes) ? 1 : 0; }

// ---------------------------------------------------------------- the text array
CTpwTextArray::CTpwTextArray() : current(new CTpwText), counter(0) {}

CTpwTextArray::~CTpwTextArray() {
  // Runs while `current` still exists; deleting that afterwards also frees the strings it holds.
  ClearText();
  delete current;
}

// ---------------------------------------------------------------- the environment
void CTpwEnv::SetCoodCvRate(double value) { rate = value; }

int CTpwEnv::IsEnablePenColor() const { return penColor != 0 ? 1 : 0; }

// Closes the listed files first and the output last, so writing through the environment must be
// finished before it is destroyed.
CTpwEnv::~CTpwEnv() {
  text.clear();
  for (rk::File& f : files) f.Close();
  output.Close();
}
