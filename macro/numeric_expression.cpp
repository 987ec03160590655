// A recursive-descent evaluator of numeric expressions, bounded in depth
// so that any text (typed or from a file) is safe to hand to it.
#include "numeric_expression.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace mac {

namespace {

// Signs, exponents and parentheses share this one count of open recursions. Level 200 is still
// accepted and level 201 fails the whole text, which bounds the use of the call stack.
constexpr int kMaxDepth = 200;
// The upper end of the integer range; the lower end is written as -kIntegerLimit - 1.
constexpr int64_t kIntegerLimit = std::numeric_limits<int32_t>::max();

// The flag tells which of i and d counts. The 64-bit i lets a sum or product of 32-bit values be
// formed first and tested for range afterwards.
struct Number {
  bool integer = true;
  int64_t i = 0;
  double d = 0.0;
  double asReal() const { return integer ? static_cast<double>(i) : d; }
};

Number makeReal(double d) { return Number{false, 0, d}; }

class Parser {
 public:
  // Only the view is kept, so the characters must outlive the parser.
  explicit Parser(std::string_view text) : text_(text) {}

  bool parse(NumericValue* out) {
    Number x;
    if (!sum(&x)) return false;
    skipBlanks();
    // The comma is handled here and not in sum, so a pair cannot stand inside parentheses. In
    // "1,2,3" the second comma is left over and fails the end test.
    if (peek() == ',') {
      ++at_;
      Number y;
      if (!sum(&y)) return false;
      out->kind = NumericValue::Kind::kVector;
      out->real = x.asReal();
      out->y = y.asReal();
    } else if (x.integer) {
      out->kind = NumericValue::Kind::kInteger;
      out->integer = x.i;
    } else {
      out->kind = NumericValue::Kind::kReal;
      out->real = x.d;
    }
    skipBlanks();
    if (peek() == ';') ++at_;
    skipBlanks();
    // Success needs the whole text used up; "2 3" stops at the 3 and fails.
    return at_ == text_.size();
  }

 private:
  // The zero returned at the end matches no operator or digit, so callers need no bounds test of
  // their own.
  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  void skipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n')) {
      ++at_;
    }
  }

  static bool finite(const Number& n) { return n.integer || std::isfinite(n.d); }

  // Integer arithmetic while it stays within 32 bits, else real.
  static Number combine(const Number& a, const Number& b, char op) {
    if (a.integer && b.integer && op != '/' && op != '^') {
      // 2147483647 + 1 leaves the range here and is worked out again below as the real
      // 2147483648.0. By contrast 6 / 2 skips this branch and gives the real 3.0.
      int64_t r = op == '+' ? a.i + b.i : op == '-' ? a.i - b.i : a.i * b.i;
      if (r >= -kIntegerLimit - 1 && r <= kIntegerLimit) return Number{true, r, 0.0};
    }
    double x = a.asReal(), y = b.asReal();
    switch (op) {
      case '+': return makeReal(x + y);
      case '-': return makeReal(x - y);
      case '*': return makeReal(x * y);
      case '/': return makeReal(x / y);
      default: return makeReal(std::pow(x, y));
    }
  }

  // Folding each term into *out at once makes the operators left-associative: 10-3-2 is (10-3)-2 =
  // 5.
  bool sum(Number* out) {
    if (!product(out)) return false;
    for (;;) {
      skipBlanks();
      char op = peek();
      if (op != '+' && op != '-') return true;
      ++at_;
      Number rhs;
      if (!product(&rhs)) return false;
      *out = combine(*out, rhs, op);
      if (!finite(*out)) return false;
    }
  }

  bool product(Number* out) {
    if (!unary(out)) return false;
    for (;;) {
      skipBlanks();
      char op = peek();
      if (op != '*' && op != '/') return true;
      ++at_;
      Number rhs;
      if (!unary(&rhs)) return false;
      // Tested before combine, so the division is never done with a zero divisor, whether integer
      // or real.
      if (op == '/' && rhs.asReal() == 0.0) return false;
      *out = combine(*out, rhs, op);
      if (!finite(*out)) return false;
    }
  }

  bool unary(Number* out) {
    skipBlanks();
    char sign = peek();
    if (sign == '+' || sign == '-') {
      // An early failure leaves depth_ raised, which does not matter because it ends the whole
      // parse.
      if (++depth_ > kMaxDepth) return false;
      ++at_;
      bool ok = unary(out);
      --depth_;
      if (!ok) return false;
      if (sign == '-') *out = out->integer ? Number{true, -out->i, 0.0} : makeReal(-out->d);
      return true;
    }
    // The sign is applied to the finished power, so -2^2 is -(2^2) = -4.
    return power(out);
  }

  // Right-associative; the exponent may carry a sign.
  bool power(Number* out) {
    if (!primary(out)) return false;
    skipBlanks();
    if (peek() != '^') return true;
    ++at_;
    if (++depth_ > kMaxDepth) return false;
    Number exponent;
    // Going back through unary gives both the sign and the right association: 2^-1 is 0.5, and
    // 2^3^2 is 2^9 = 512.
    bool ok = unary(&exponent);
    --depth_;
    if (!ok) return false;
    *out = combine(*out, exponent, '^');
    // Rejects overflow and undefined powers such as (-8)^0.5, which std::pow returns as NaN.
    return finite(*out);
  }

  bool primary(Number* out) {
    skipBlanks();
    if (peek() == '(') {
      if (++depth_ > kMaxDepth) return false;
      ++at_;
      bool ok = sum(out);
      --depth_;
      skipBlanks();
      if (!ok || peek() != ')') return false;
      ++at_;
      return true;
    }
    return literal(out);
  }

  // Digits with an optional fraction and exponent.
  bool literal(Number* out) {
    size_t start = at_;
    bool real = false;
    while (std::isdigit(static_cast<unsigned char>(peek()))) ++at_;
    if (peek() == '.') {
      real = true;
      ++at_;
      while (std::isdigit(static_cast<unsigned char>(peek()))) ++at_;
    }
    size_t mantissa = at_ - start;
    // "5." and ".5" pass, while a lone "." has a length of 1 without any digit and fails.
    if (mantissa == 0 || (mantissa == 1 && real)) return false;
    if (peek() == 'e' || peek() == 'E') {
      size_t mark = at_++;
      if (peek() == '+' || peek() == '-') ++at_;
      if (!std::isdigit(static_cast<unsigned char>(peek()))) {
        at_ = mark;
        return false;
      }
      while (std::isdigit(static_cast<unsigned char>(peek()))) ++at_;
      real = true;
    }
    std::string digits(text_.substr(start, at_ - start));
    if (!real) {
      // errno must be cleared first because strtoll sets it only on overflow. An integer that is
      // too large, such as 3000000000, is read again as a real below.
      errno = 0;
      long long v = std::strtoll(digits.c_str(), nullptr, 10);
      if (errno == 0 && v <= kIntegerLimit) {
        *out = Number{true, v, 0.0};
        return true;
      }
    }
    *out = makeReal(std::strtod(digits.c_str(), nullptr));
    return finite(*out);
  }

  std::string_view text_;
  size_t at_ = 0;
  int depth_ = 0;
};

}  // namespace

// The result is built in a local value, so *out stays untouched when the text fails.
bool evaluateNumeric(std::string_view text, NumericValue* out) {
  if (!out) return false;
  Parser parser(text);
  NumericValue value;
  if (!parser.parse(&value)) return false;
  *out = value;
  return true;
}

}  // namespace mac
