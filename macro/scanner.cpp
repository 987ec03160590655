// The scanner of the macro language: blanks and comments, names looked up
// in the symbol lists (the symbol's kind is the token), numbers with their
// optional length unit, string literals, member paths after a structured
// name, and the one- and two-character operators. Every line feed records
// the line table entry of the line it ends.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkSys32.h"
#include "compiler.h"
#include "members.h"
#include "messages.h"
#include "scripts.h"
#include "symbols.h"

namespace mac {

namespace {

// Both markers are negative, while get() returns bytes as 1 to 255, so neither can be mistaken for
// a character. They differ from each other because the end of input can itself be pushed back.
constexpr int kEndOfInput = -1;
constexpr int kNoPushBack = -2;
constexpr int kNulStandIn = 1;  // a zero byte inside a file: a character no rule allows

// Tokens of the two-character operators.
constexpr int kTokAndAnd = 321, kTokOrOr = 322, kTokGt = 323, kTokGe = 324, kTokLt = 325, kTokLe = 326,
              kTokEq = 327, kTokNe = 328, kTokAddEq = 329, kTokSubEq = 330, kTokMulEq = 331, kTokDivEq = 332,
              kTokModEq = 333;

// Plain ASCII ranges, so the result does not depend on a locale, and kEndOfInput fails each of
// these tests, which ends the loops built on them.
bool isLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isNameChar(int c) { return isLetter(c) || isDigit(c); }
bool isHexDigit(int c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int lowerOf(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// The pushed-back character comes first and is handed out once. At the end the position stays put,
// so further calls keep returning kEndOfInput.
int get() {
  CompileContext& c = compiler();
  if (c.pushedBack != kNoPushBack) {
    int ch = c.pushedBack;
    c.pushedBack = kNoPushBack;
    return ch;
  }
  if (c.position >= c.source.size()) return kEndOfInput;
  unsigned char byte = static_cast<unsigned char>(c.source[c.position++]);
  // A character can become the token itself in scanOperator, and token 0 means end or failure, so
  // a raw zero byte must not get through.
  return byte ? byte : kNulStandIn;
}

// There is one slot: a second push back before the next get() would overwrite the first.
void pushBack(int ch) { compiler().pushedBack = ch; }

// Returns 0, the same token as the end of input, so a scan function can report and leave in one
// statement.
int fail(int id, const char* detail = nullptr) {
  macroCompileError(id, detail);
  return 0;
}

// Skips blanks, line ends and comments; the first other character.
int skipSpace() {
  for (;;) {
    int ch = get();
    if (ch == ' ' || ch == '\t' || ch == '\r') continue;
    if (ch == '\n') {
      emit::lineEnd();
      continue;
    }
    // A lone "/" is an operator: its follower goes back so that scanOperator can still see "/=". A
    // double one is handled as "#".
    if (ch == '/') {
      int next = get();
      if (next != '/') {
        pushBack(next);
        return ch;
      }
      ch = '#';
    }
    if (ch != '#') return ch;
    // The loop consumes the line feed that ends the comment, so its line table entry has to be
    // made here.
    while ((ch = get()) != '\n' && ch != kEndOfInput) {
    }
    if (ch == '\n') emit::lineEnd();
    if (ch == kEndOfInput) return ch;
  }
}

int endOfInput() {
  CompileContext& c = compiler();
  // The flag keeps the closing line entry single when the scanner is called again after the end.
  if (!c.atEnd) {
    c.atEnd = true;
    c.script->lines.push_back(emit::here() + 1);
  }
  return 0;
}

int constantToken(int kind, double real, int32_t integer, const char* text, MacroToken* value) {
  MacroSymbol* s = macroInstallConstant(kind, real, integer, text, &compiler().script->symbols);
  if (!s) return fail(kMsgNoMemory);
  value->symbol = s;
  return kind;
}

// The factor that turns millimetres into the active drawing's length
// unit; false without an active drawing window or with an unknown unit.
bool drawingFactor(double* factor) {
  // The unit is looked up while compiling, so the constant keeps the scale of the drawing active
  // at that moment.
  DrawWindowRecord* window = tvsWndGetActiveWindow();
  EnvUnit unit{};
  if (!window || !tvsDbGetEnvUnit(window->drawingId, &unit)) return false;
  switch (unit.length) {
    case 0: *factor = 1.0; return true;
    case 1: *factor = 0.001; return true;
    case 2: *factor = 0.000001; return true;
    case 3: *factor = 1.0 / 25.4; return true;
    default: return false;
  }
}

// A unit after a number: its millimetres in *mm (0 for none); false for a
// bad unit.
bool readUnit(double* mm) {
  *mm = 0;
  int ch;
  // Blanks may stand before the unit, but a line feed is not skipped: it goes back by the default
  // case, and skipSpace then records its line.
  while ((ch = get()) == ' ' || ch == '\t') {
  }
  int next;
  switch (lowerOf(ch)) {
    case 'i':
      if (lowerOf(get()) != 'n') return false;
      *mm = 25.4;
      return true;
    case 'm':
      next = get();
      if (lowerOf(next) == 'm') {
        *mm = 1;
      } else {
        // "m" alone is metres; the character read to rule out "mm" belongs to the next token.
        pushBack(next);
        *mm = 1000;
      }
      return true;
    case 'c':
      if (lowerOf(get()) != 'm') return false;
      *mm = 10;
      return true;
    case 'k':
      if (lowerOf(get()) != 'm') return false;
      *mm = 1000000;
      return true;
    default:
      pushBack(ch);
      return true;
  }
}

// An integer of base 8 or 16 from its digits: an integer when it fits 32
// bits, else the real of the same value.
void radixValue(const std::string& digits, int base, bool* isReal, double* real, int32_t* integer) {
  // Summing in a double avoids 32-bit wraparound: FFFFFFFF becomes the real 4294967295, not -1,
  // while 7F gives 7 * 16 + 15 = 127.
  double value = 0;
  for (char d : digits) value = value * base + (isDigit(d) ? d - '0' : lowerOf(d) - 'a' + 10);
  *isReal = value > std::numeric_limits<int32_t>::max();
  *real = value;
  *integer = *isReal ? 0 : static_cast<int32_t>(value);
}

int scanNumber(int first, MacroToken* value) {
  CompileContext& c = compiler();
  std::string& text = c.tokenText;
  text.clear();
  bool isReal = false;
  double real = 0;
  int32_t integer = 0;
  int ch = first;
  auto add = [&](int d) {
    text += static_cast<char>(d);
    return text.size() <= kTokenTextMax;
  };
  // A leading zero needs one more character to choose the base: "0x1F" is hexadecimal, "017" is
  // octal (15), and "0.5", "09" or a plain "0" take the decimal branch.
  int next = ch == '0' ? get() : kNoPushBack;
  if (next == 'x' || next == 'X' || (next >= '0' && next <= '7')) {
    int base = next == 'x' || next == 'X' ? 16 : 8;
    // The octal digit goes back for the loop to read; the "x" is dropped.
    if (base == 8) pushBack(next);
    while ((ch = get()) != kEndOfInput && (base == 16 ? isHexDigit(ch) : ch >= '0' && ch <= '7')) {
      if (!add(ch)) return fail(kMsgNumberTooLong);
    }
    pushBack(ch);
    radixValue(text, base, &isReal, &real, &integer);
  } else {
    if (next != kNoPushBack) pushBack(next);
    int points = 0;
    bool exponent = false;
    for (;; ch = get()) {
      if (isDigit(ch) || ch == '.') {
        // Points are only counted here, so "1.2.3" is consumed whole and rejected as one bad
        // number.
        points += ch == '.';
      } else if (!exponent && (ch == 'e' || ch == 'E' || ch == 'd' || ch == 'D')) {
        exponent = true;
        // strtod does not take "d" as an exponent mark, so "1d3" is stored as "1e3".
        ch = 'e';
        if (!add(ch)) return fail(kMsgNumberTooLong);
        ch = get();
        // A sign falls through to the add below; anything else goes back, and the loop's own get()
        // fetches it again for the usual tests.
        if (ch != '+' && ch != '-') {
          pushBack(ch);
          continue;
        }
      } else {
        break;
      }
      if (!add(ch)) return fail(kMsgNumberTooLong);
    }
    pushBack(ch);
    if (points > 1) return fail(kMsgBadNumber);
    // Ten or more characters make a real, so strtol sees at most nine digits, and 999999999 fits
    // 32 bits.
    isReal = points == 1 || exponent || text.size() >= 10;
    if (isReal) {
      char* end = nullptr;
      real = std::strtod(text.c_str(), &end);
      // Rejects a lone ".", an exponent without digits such as "1e", and values that overflow to
      // infinity.
      if (end == text.c_str() || *end || !std::isfinite(real)) return fail(kMsgBadNumber);
    } else {
      integer = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
    }
  }
  double mm = 0;
  if (!readUnit(&mm)) return fail(kMsgBadNumber);
  // Only a number with a unit needs an active drawing.
  if (mm != 0) {
    double factor = 0;
    if (!drawingFactor(&factor)) return fail(kMsgBadNumber);
    factor *= mm;
    // With a factor of 1 an integer stays an integer: in a millimetre drawing "5mm" is the integer
    // 5, but "5cm" is the real 50.
    if (!isReal && factor != 1.0) {
      isReal = true;
      real = integer;
    }
    if (isReal) real *= factor;
  }
  return isReal ? constantToken(kKindRealConst, real, 0, nullptr, value)
                : constantToken(kKindIntConst, 0, integer, nullptr, value);
}

int scanString(MacroToken* value) {
  std::string& text = compiler().tokenText;
  text.clear();
  for (int ch; (ch = get()) != '"' && ch != kEndOfInput;) {
    // A string cannot run over a line end. There are no escapes, so a backslash is kept as it
    // stands.
    if (ch == '\r' || ch == '\n') return fail(kMsgStringOpen);
    text += static_cast<char>(ch);
    if (text.size() > kTokenTextMax) return fail(kMsgStringTooLong);
  }
  return constantToken(kKindTextConst, 0, 0, text.c_str(), value);
}

// Letters, digits and "_" from `first` into the token text; false when
// the name is too long.
bool readName(int first) {
  std::string& text = compiler().tokenText;
  text.clear();
  int ch = first;
  for (; isNameChar(ch); ch = get()) {
    text += static_cast<char>(ch);
    if (text.size() > kTokenTextMax) return false;
  }
  pushBack(ch);
  return true;
}

int scanName(int first, MacroToken* value) {
  CompileContext& c = compiler();
  if (!readName(first)) return fail(kMsgNameTooLong);
  // The index is set for known and unknown names alike, so the spelling stays available beside the
  // symbol.
  value->name = static_cast<int32_t>(c.names.size());
  c.names.push_back(c.tokenText);
  LookupLists lists;
  // Parameters are searched only while a routine is being compiled.
  lists.params = c.inRoutine ? static_cast<RoutineBlock*>(c.routine->value.ptr)->params : nullptr;
  lists.scriptList = &c.script->symbols;
  MacroSymbol* s = nullptr;
  bool failed = false;
  int scope = macroLookupSymbol(c.tokenText.c_str(), lists, &s, &failed);
  if (failed) return fail(kMsgNoMemory);
  value->symbol = s;
  value->scope = scope;
  if (!s) return kKindName;
  if (s->kind == kKindCommand && !c.commandContext) {
    c.state = kStateError;  // a command name outside a macro command ends the compile quietly
    return 0;
  }
  // From here a "." starts a member path instead of a number such as ".5".
  if (s->kind >= kKindVector && s->kind <= kKindSubEntity) {
    c.memberState = 1;
    c.memberSymbol = s;
  }
  return s->kind;
}

int scanMember(MacroToken* value) {
  CompileContext& c = compiler();
  std::vector<std::string> names;
  for (;;) {
    int ch = get();
    if (!isLetter(ch)) {
      pushBack(ch);
      return fail(kMsgBadMember, "");
    }
    if (!readName(ch)) return fail(kMsgNameTooLong);
    names.push_back(c.tokenText);
    ch = get();
    if (ch != '.') {
      pushBack(ch);
      break;
    }
  }
  // The pointer frees the description if the path is refused; once linked, the script's member
  // list holds it.
  auto desc = std::make_unique<MemberDesc>();
  std::string bad;
  if (!readMemberPath(c.memberSymbol->kind, names, desc.get(), &bad)) return fail(kMsgBadMember, bad.c_str());
  c.memberState = 0;
  desc->next = c.script->members;
  c.script->members = desc.release();
  value->member = c.script->members;
  return kKindMember;
}

// One- and two-character operators.
int scanOperator(int ch) {
  CompileContext& c = compiler();
  // After either character a "." can start a number again, as in "v = .5".
  if (ch == ';' || ch == '=') c.memberState = 0;
  // One character is always read ahead, so each path that does not use it must push it back.
  int next = get();
  auto pair = [&](int wanted, int token) {
    if (next == wanted) return token;
    pushBack(next);
    return ch;
  };
  switch (ch) {
    case '!': return pair('=', kTokNe);
    case '%': return pair('=', kTokModEq);
    case '*': return pair('=', kTokMulEq);
    case '+': return pair('=', kTokAddEq);
    case '-': return pair('=', kTokSubEq);
    case '/': return pair('=', kTokDivEq);
    case '&': return pair('&', kTokAndAnd);
    case '|': return pair('|', kTokOrOr);
    // Both spellings are accepted: "><" and "<>" are not-equal, and "=<" and "=>" below equal "<="
    // and ">=".
    case '>':
      if (next == '<') return kTokNe;
      if (next == '=') return kTokGe;
      pushBack(next);
      return kTokGt;
    case '<':
      if (next == '>') return kTokNe;
      if (next == '=') return kTokLe;
      pushBack(next);
      return kTokLt;
    case '=':
      if (next == '<') return kTokLe;
      if (next == '>') return kTokGe;
      if (next == '=') return kTokEq;
      pushBack(next);
      return ch;
    // Any other character is its own token; bytes end at 255, below the operator tokens that start
    // at 321.
    default:
      pushBack(next);
      return ch;
  }
}

}  // namespace

int macroLex(MacroToken* value) {
  CompileContext& c = compiler();
  *value = MacroToken{};
  // 0 is a valid index into the names, so -1 marks a token without one.
  value->name = -1;
  if (c.state == kStateError) return 0;
  int ch = skipSpace();
  if (ch == kEndOfInput) return endOfInput();
  // The member state decides what a "." means, so this test must come before the one for
  // scanMember.
  if (isDigit(ch) || (ch == '.' && c.memberState == 0)) return scanNumber(ch, value);
  if (ch == '"') return scanString(value);
  if (ch == '.') return scanMember(value);
  if (isLetter(ch)) return scanName(ch, value);
  return scanOperator(ch);
}

}  // namespace mac
