// Parameter formulas: the variable table that holds the names of parameter
// strings such as "W=L/2+5" with their values, the registration of a
// string's names, the macro text of its right-hand side (every name
// replaced by its value) and the syntax check of a string. Texts are code
// page 932: a double-byte character is never split, and full-width digits
// and points count as digits and points. Values are evaluated by the macro
// language through tvsMacroGetScriptValueReal.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "RkDB32/environment.h"
#include "RkDB32/value_text.h"
#include "RkEnti32/param.h"
#include "RkMac32/script_values.h"
#include "RkSys32.h"
#include "RkSys32/windows.h"
#include "RkWin.h"

namespace {

constexpr uint32_t kZeroed = 66;
constexpr uint8_t kDecimals = 6;
constexpr double kTrialValue = 15.0;
constexpr size_t kFormulaChars = kRkParamFormulaSize - 1;
constexpr char kOperators[] = "+-*/()";

// ---------------------------------------------------------------- characters
// One character of a text: one byte, or a lead and a trail byte.
struct Char {
  std::string_view bytes;
  bool is(char c) const { return bytes.size() == 1 && bytes[0] == c; }
  bool isWide(uint8_t lead, uint8_t trail) const {
    return bytes.size() == 2 && static_cast<uint8_t>(bytes[0]) == lead && static_cast<uint8_t>(bytes[1]) == trail;
  }
};

Char charAt(std::string_view text, size_t at) {
  size_t n = IsDBCSLeadByte(static_cast<BYTE>(text[at])) && at + 1 < text.size() ? 2 : 1;
  return Char{text.substr(at, n)};
}

template <class F>
void forEachChar(std::string_view text, F f) {
  for (size_t at = 0; at < text.size();) {
    Char c = charAt(text, at);
    f(c);
    at += c.bytes.size();
  }
}

bool isOperator(const Char& c) { return c.bytes.size() == 1 && std::strchr(kOperators, c.bytes[0]); }

// An ASCII digit, or a full-width one (0x82 0x4F to 0x58); its value in *digit.
bool isDigit(const Char& c, char* digit = nullptr) {
  char d = 0;
  if (c.bytes.size() == 1 && c.bytes[0] >= '0' && c.bytes[0] <= '9') d = c.bytes[0];
  uint8_t trail = c.bytes.size() == 2 ? static_cast<uint8_t>(c.bytes[1]) : 0;
  if (c.bytes.size() == 2 && static_cast<uint8_t>(c.bytes[0]) == 0x82 && trail >= 0x4F && trail <= 0x58)
    d = static_cast<char>('0' + (trail - 0x4F));
  if (digit) *digit = d;
  return d != 0;
}

bool isPoint(const Char& c) { return c.is('.') || c.isWide(0x81, 0x44); }
bool isBlank(const Char& c) { return c.is(' ') || c.isWide(0x81, 0x40); }

// ---------------------------------------------------------------- parameter strings
enum class TokenKind { kOperator, kNumber, kName };

struct Token {
  TokenKind kind;
  std::string text;  // a number already in ASCII
};

// A parameter string taken apart: the name left of "=" and the tokens of
// the right-hand side. `valid` is false for a malformed number token or a
// name over the length limit.
struct Parsed {
  bool hasEquals = false;
  std::string left;  // the whole text when there is no "="
  std::vector<Token> tokens;
  bool valid = true;
};

// A number token in ASCII; false when it holds anything but digits and points.
bool numberText(std::string_view token, std::string* ascii) {
  bool ok = true;
  forEachChar(token, [&](const Char& c) {
    char d;
    if (isDigit(c, &d))
      *ascii += d;
    else if (isPoint(c))
      *ascii += '.';
    else
      ok = false;
  });
  return ok;
}

bool startsWithDigit(std::string_view text) { return !text.empty() && isDigit(charAt(text, 0)); }

void endToken(std::string& run, Parsed& p) {
  if (run.empty()) return;
  Token t{TokenKind::kName, run};
  if (startsWithDigit(run)) {
    t.kind = TokenKind::kNumber;
    t.text.clear();
    if (!numberText(run, &t.text)) p.valid = false;
  } else if (run.size() > kRkParamNameChars) {
    p.valid = false;
  }
  p.tokens.push_back(std::move(t));
  run.clear();
}

// The "=" that splits the string: the first one, never a trail byte.
size_t equalsAt(std::string_view text) {
  size_t at = 0, found = std::string_view::npos;
  forEachChar(text, [&](const Char& c) {
    if (found == std::string_view::npos && c.is('=')) found = at;
    at += c.bytes.size();
  });
  return found;
}

Parsed parse(std::string_view text) {
  Parsed p;
  size_t eq = equalsAt(text);
  p.hasEquals = eq != std::string_view::npos;
  p.left = std::string(text.substr(0, p.hasEquals ? eq : text.size()));
  if (p.left.size() > kRkParamNameChars) p.valid = false;
  if (!p.hasEquals) return p;
  std::string run;
  forEachChar(text.substr(eq + 1), [&](const Char& c) {
    if (!isOperator(c)) {
      run += c.bytes;
      return;
    }
    endToken(run, p);
    p.tokens.push_back(Token{TokenKind::kOperator, std::string(c.bytes)});
  });
  endToken(run, p);
  return p;
}

// ---------------------------------------------------------------- the table
// The entry named `name`, or null: entries in use run up to the first
// empty name, block after block.
ParamVarEntry* findEntry(ParamVarBlock* table, const std::string& name) {
  if (name.empty()) return nullptr;
  for (ParamVarBlock* b = table; b; b = b->next)
    for (ParamVarEntry& e : b->entries) {
      if (!e.name[0]) return nullptr;
      if (lstrcmpA(e.name, name.c_str()) == 0) return &e;
    }
  return nullptr;
}

// Writes `name` into the first free entry, behind a new block when every
// block is full; null when memory is out.
ParamVarEntry* addEntry(ParamVarBlock* table, const std::string& name) {
  ParamVarBlock* last = table;
  for (ParamVarBlock* b = table; b; b = b->next) {
    last = b;
    for (int i = 0; i < kRkParamVarEntries; ++i) {
      if (b->entries[i].name[0]) continue;
      std::memcpy(b->entries[i].name, name.c_str(), name.size() + 1);
      if (i + 1 < kRkParamVarEntries) b->entries[i + 1].name[0] = '\0';
      return &b->entries[i];
    }
  }
  auto* block = static_cast<ParamVarBlock*>(sysKrnlGlobalAllocPtr(kZeroed, sizeof(ParamVarBlock)));
  if (!block) return nullptr;
  block->prev = last;
  block->next = nullptr;
  last->next = block;
  std::memcpy(block->entries[0].name, name.c_str(), name.size() + 1);
  block->entries[1].name[0] = '\0';
  return &block->entries[0];
}

// A newly added name takes the value of the whole string, computed with the
// active drawing window's drawing; without one, or when the string does not
// evaluate, it keeps the value its entry held.
void evaluateNew(const char* text, ParamVarEntry* entry, ParamVarBlock* table) {
  DrawWindowRecord* window = tvsWndGetActiveWindow();
  if (!window) return;
  char macro[kRkParamFormulaSize];
  double value = 0;
  if (sysParamGetFomulaString(window->drawingId, text, macro, table) && tvsMacroGetScriptValueReal(macro, &value))
    entry->value = value;
}

void report(char (*names)[kRkParamNameSlotSize], uint16_t* count, const std::string& name) {
  if (names) std::memcpy(names[*count], name.c_str(), name.size() + 1);
  ++*count;
}

// The single name of a string without "=".
int registerSingle(const char* text, const Parsed& p, char (*names)[kRkParamNameSlotSize], uint16_t* count,
                   ParamVarBlock* table) {
  bool withOperator = false;
  forEachChar(p.left, [&](const Char& c) { withOperator = withOperator || isOperator(c); });
  if (!p.valid || withOperator || p.left.empty()) return -1;
  if (findEntry(table, p.left)) return -2;
  ParamVarEntry* e = addEntry(table, p.left);
  if (!e) return 0;
  evaluateNew(text, e, table);
  report(names, count, p.left);
  return 0;
}

int registerNames(const char* text, char (*names)[kRkParamNameSlotSize], uint16_t* count, ParamVarBlock* table) {
  *count = 0;
  Parsed p = parse(text);
  if (!p.hasEquals) return registerSingle(text, p, names, count, table);
  if (!p.valid) return -1;
  std::vector<const std::string*> collected;
  bool nameOrOperator = false;
  for (const Token& t : p.tokens) {
    if (t.kind != TokenKind::kNumber) nameOrOperator = true;
    if (t.kind == TokenKind::kName && collected.size() < kRkParamNamesPerString) collected.push_back(&t.text);
  }
  for (const std::string* name : collected) {
    if (findEntry(table, *name)) continue;
    ParamVarEntry* e = addEntry(table, *name);
    if (!e) return 0;
    evaluateNew(text, e, table);
    report(names, count, *name);
  }
  if (!p.left.empty() && !findEntry(table, p.left)) {
    ParamVarEntry* e = addEntry(table, p.left);
    if (!e) return 0;
    evaluateNew(text, e, table);
  }
  return nameOrOperator ? 1 : 0;
}

// The macro text of the right-hand side; false for a name the table does
// not hold (leaving it out would change the value) or a text over 255 bytes.
bool formulaText(const Parsed& p, const EnvUnit& unit, ParamVarBlock* table, std::string* out) {
  for (const Token& t : p.tokens) {
    if (t.kind != TokenKind::kName) {
      *out += t.text;
      continue;
    }
    ParamVarEntry* e = findEntry(table, t.text);
    if (!e) return false;
    char number[kRkValueTextSize] = "";
    sysCalcNumberToText(&unit.length, number, e->value, kDecimals, kRkNumberPlain);
    sysCalcZeroOmit(number);
    *out += number;
  }
  *out += ';';
  return out->size() <= kFormulaChars;
}

// Every value of the chain, in chain order.
std::vector<double> valuesOf(const ParamVarBlock* table) {
  std::vector<double> values;
  for (const ParamVarBlock* b = table; b; b = b->next)
    for (const ParamVarEntry& e : b->entries) values.push_back(e.value);
  return values;
}

// Puts the values back; entries of blocks added since hold 0.0 again, as
// in a fresh block.
void restoreValues(ParamVarBlock* table, const std::vector<double>& values) {
  size_t i = 0;
  for (ParamVarBlock* b = table; b; b = b->next)
    for (ParamVarEntry& e : b->entries) {
      e.value = i < values.size() ? values[i] : 0.0;
      ++i;
    }
}

bool startsOrHoldsBlank(std::string_view text) {
  if (text.empty() || isDigit(charAt(text, 0))) return true;
  bool blank = false;
  size_t at = charAt(text, 0).bytes.size();
  forEachChar(text.substr(at), [&](const Char& c) { blank = blank || isBlank(c); });
  return blank || text.back() == '=';
}

bool checkString(DrawingId id, const char* text, char (*names)[kRkParamNameSlotSize], ParamVarBlock* table) {
  if (startsOrHoldsBlank(text)) return false;
  uint16_t count = 0;
  if (registerNames(text, names, &count, table) == -1) return false;
  if (count == 0) return true;
  for (uint16_t i = 0; i < count; ++i) sysParamSetPrmStrVal(names[i], kTrialValue, table);
  char macro[kRkParamFormulaSize];
  double value = 0;
  if (sysParamGetFomulaString(id, text, macro, table) && !tvsMacroGetScriptValueReal(macro, &value)) return false;
  for (uint16_t i = 0; i < count; ++i)
    if (std::strlen(names[i]) > kRkParamCheckNameChars) return false;
  return true;
}

}  // namespace

RK_API int sysParamGetParamValue(const char* text, char (*names)[kRkParamNameSlotSize], uint16_t* count,
                                 ParamVarBlock* table) {
  uint16_t none = 0;
  if (!count) count = &none;
  *count = 0;
  if (!text || !table) return 0;
  return registerNames(text, names, count, table);
}

RK_API int sysParamGetFomulaString(DrawingId id, const char* text, char* out, ParamVarBlock* table) {
  if (out) out[0] = '\0';
  EnvUnit unit{};
  if (!text || !out || !table || !tvsDbGetEnvUnit(id, &unit)) return 0;
  Parsed p = parse(text);
  if (!p.hasEquals || !p.valid) return 0;
  std::string macro;
  if (!formulaText(p, unit, table, &macro)) return 0;
  std::memcpy(out, macro.c_str(), macro.size() + 1);
  return 1;
}

RK_API int sysParamSetPrmStrVal(const char* name, double value, ParamVarBlock* table) {
  if (!name || !table) return 0;
  ParamVarEntry* e = findEntry(table, name);
  if (!e) return 0;
  e->value = value;
  return 1;
}

RK_API int sysParamSetStrVal(const char* text, double value, ParamVarBlock* table) {
  if (!text || !table) return 0;
  Parsed p = parse(text);
  if (!p.hasEquals) return 1;
  return sysParamSetPrmStrVal(p.left.c_str(), value, table);
}

RK_API int sysParamCheckStrData(DrawingId id, const char* text, char (*names)[kRkParamNameSlotSize],
                                int32_t /*unused*/, ParamVarBlock* table) {
  if (!text || !table) return 0;
  char own[kRkParamNamesPerString][kRkParamNameSlotSize];
  if (!names) names = own;
  std::vector<double> values = valuesOf(table);
  for (ParamVarEntry& e : table->entries) e.value = 0.0;
  bool valid = checkString(id, text, names, table);
  restoreValues(table, values);
  return valid ? 1 : 0;
}
