// The TEXT writer's layout: a native text cut into pieces at its control
// pairs (line breaks, upper and lower parts, small characters, underline
// and overline switches), each piece measured by the rules of the drawing's
// own text rendering, placed by the reference position and turned by the
// text's angle; and the conversion of a piece into DXF text.
#include <cstring>
#include <string_view>

#include "RkDB32/calc.h"
#include "RkDB32/environment.h"
#include "RkDB32/font_type.h"
#include "RkDB32/settings.h"
#include "RkPlatform.h"
#include "RkWin.h"
#include "text_pieces.h"

namespace rk::dxfexport {

namespace {

constexpr uint8_t kCtl = 0x1C;
constexpr size_t kScanMax = 254;

bool isTriangle(std::string_view t, size_t i) {
  return i + 1 < t.size() && static_cast<uint8_t>(t[i]) == 0x85 && static_cast<uint8_t>(t[i + 1]) == 0x63;
}
bool isSquare(std::string_view t, size_t i) {
  return i + 1 < t.size() && static_cast<uint8_t>(t[i]) == 0x81 && static_cast<uint8_t>(t[i + 1]) == 0xA0;
}

enum class Part { Normal, Upper, Lower, Small };

struct Layout {
  const StrAttr& attr;
  TextPieces& table;
  bool windows;
  double upperRatio, smallRatio;
  DrawingId id;
  uint8_t* lineCounter;

  double attrW;             // the StrAttr's width as switched (double- or single-byte)
  bool fullWidth = true;    // the current width is that of a double-byte character
  double x = 0, offset = 0, lineBase = 0, widest = 0;
  double h, w, s;
  Part part = Part::Normal;
  double savedX = 0, upperEnd = 0, extra = 0;
  bool afterTriangle = false;
  bool numberText = false;  // a dimension value: digits after a point are small
  bool decimal = false;     // inside the decimal digits of a number text
  bool afterPoint = false;  // the last character was that point

  Layout(const StrAttr& a, TextPieces& t, bool win, double up, double small, DrawingId d, uint8_t* counter)
      : attr(a), table(t), windows(win), upperRatio(up), smallRatio(small), id(d), lineCounter(counter),
        attrW(a.width), h(a.height), w(a.width), s(a.charSpacing) {}

  TextPiece& current() { return table.pieces.back(); }

  void dxfAddTextPiece(double px, double py) {
    TextPiece& p = table.add();
    p.x = px;
    p.y = py;
    p.height = h;
    p.fullWidth = fullWidth ? w : 2 * w;
    p.spacing = s;
    p.line = lineCounter ? *lineCounter : 0;
    if (table.overline) p.text += {static_cast<char>(kCtl), 'p'};
    if (table.underline) p.text += {static_cast<char>(kCtl), 'o'};
  }
  void closePiece() {
    TextPiece& p = current();
    if (windows) measureWindows(p);
    else p.length = x - p.x;
    dxfConvertPieceText(p, table.converted);
  }
  // A Windows font's piece is as long as the font measures it.
  void measureWindows(TextPiece& p) {
    std::string plain;
    for (size_t i = 0; i < p.text.size(); i++) {
      uint8_t c = static_cast<uint8_t>(p.text[i]);
      if (c == kCtl) {
        i++;
        continue;
      }
      if (c == '%' && i + 2 < p.text.size() && p.text[i + 1] == '%') {
        char k = p.text[i + 2];
        if (k == 'd') plain += "\x81\x8B";
        if (k == 'd' || k == 'c' || k == 'u' || k == 'o') {
          i += 2;
          continue;
        }
      }
      plain += p.text[i];
    }
    StrAttr copy = attr;
    copy.text = plain.data();
    copy.textLength = static_cast<uint16_t>(plain.size() + 1);
    EnvPScale saved{};
    bool scaled = tvsDbGetEnvPScale(id, &saved) != 0;
    if (scaled) {
      EnvPScale one = saved;
      one.factor = 1.0;
      tvsDbSetEnvPScale(id, &one);
    }
    double mh = 0, mw = 0, head = 0;
    sysCalcTextVolume(id, &mh, &mw, &head, &copy, 0, 1, 0);
    if (scaled) tvsDbSetEnvPScale(id, &saved);
    p.length = plain.empty() ? 0 : mw;
    if (p.x + p.length > widest) widest = p.x + p.length;
  }
  void setSizes(double ratio) {
    h = attr.height * ratio;
    w = attrW * ratio;
    s = attr.charSpacing * ratio;
  }
  void restoreSizes() { setSizes(1.0); }
  void dropTrailingSpacing() {
    if (!afterTriangle && !afterPoint) x -= s;
  }
  void switchWidth(bool doubleByte) {
    if (doubleByte && !fullWidth) {
      w *= 2, attrW *= 2, fullWidth = true;
    } else if (!doubleByte && fullWidth) {
      w /= 2, attrW /= 2, fullWidth = false;
    }
  }
  void newLine() {
    dropTrailingSpacing();
    restoreSizes();
    if (x > widest) widest = x;
    lineBase -= attr.lineSpacing + attr.height;
    offset = lineBase;
    closePiece();
    if (lineCounter) ++*lineCounter;
    x = 0;
    part = Part::Normal;
    upperEnd = 0;
    afterTriangle = afterPoint = decimal = false;
    dxfAddTextPiece(0, lineBase);
  }
  void endPart(bool newPiece) {
    if (newPiece) closePiece();
    if (part != Part::Normal) {
      if (x > widest) {
        widest = x;
        x += attr.charSpacing - s;
      } else if (upperEnd != 0) {
        x = upperEnd;
        upperEnd = 0;
        x += attr.charSpacing;
      }
    }
    if (decimal) x += attr.charSpacing - s;
    decimal = false;
    restoreSizes();
    offset = lineBase;
    part = Part::Normal;
    if (newPiece) dxfAddTextPiece(x, offset);
  }
  // One control pair; false when the pair's bytes leave the piece.
  bool control(char letter) {
    bool stroke = !windows;
    switch (letter) {
      case 'n': current().text += {static_cast<char>(kCtl), 'n'}; newLine(); return false;
      case 'u':
        if (!stroke || part == Part::Upper) return !stroke;
        if (offset == 0 && extra == 0) extra = std::max(0.0, (2 * h + attr.lineSpacing) * upperRatio - h);
        savedX = x;
        if (part != Part::Lower) setSizes(upperRatio);
        offset += h;
        part = Part::Upper;
        closePiece();
        dxfAddTextPiece(x, offset);
        return false;
      case 'd':
        if (!stroke || part == Part::Lower) return !stroke;
        savedX = x;
        if (part == Part::Upper) offset = lineBase;
        setSizes(upperRatio);
        part = Part::Lower;
        closePiece();
        dxfAddTextPiece(x, offset);
        return false;
      case 'l':
        if (!stroke) return true;
        dropTrailingSpacing();
        upperEnd = x;
        if (x > widest) widest = x;
        x = savedX;
        offset = lineBase;
        afterPoint = false;
        if (part == Part::Upper) part = Part::Lower;
        closePiece();
        dxfAddTextPiece(x, offset);
        return false;
      case 'c':
        if (!stroke) return true;
        endPart(true);
        return false;
      case 't':
        if (!stroke) return true;
        if (part == Part::Small) endPart(false);
        return false;
      case 's':
        if (!stroke) return true;
        if (part == Part::Normal) {
          part = Part::Small;
          setSizes(smallRatio);
        }
        return false;
      case 'o':
        if (table.underline) return false;
        table.underline = true, table.overline = false;
        return true;
      case 'p':
        if (table.overline) return false;
        table.overline = true, table.underline = false;
        return true;
      case 'e': table.underline = table.overline = false; return true;
      default: return true;  // skipped: no advance, converted as a mark
    }
  }

  // A text of plain characters only: no control pair, no "%%" code, no
  // line feed, no character the conversion replaces (the triangle, the
  // wave) or measures apart (the square), every lead byte with its trail
  // byte; and no line mode carried in. Its one piece keeps its bytes.
  bool plain(std::string_view text) const {
    if (numberText || table.underline || table.overline) return false;
    for (size_t i = 0; i < text.size(); i++) {
      uint8_t c = static_cast<uint8_t>(text[i]);
      if (c == kCtl || c == '%' || c == '\n') return false;
      if (leadByte(c)) {
        if (i + 1 >= text.size() || isTriangle(text, i) || isSquare(text, i)) return false;
        if (c == 0x85 && static_cast<uint8_t>(text[i + 1]) == 0x64) return false;
        i++;
      }
    }
    return true;
  }
  // run() for a plain text: the same advances, the bytes copied as they
  // are, the characters counted as dxfConvertPieceText counts them.
  void runPlain(std::string_view text) {
    int32_t doubles = 0, singles = 0;
    for (size_t i = 0; i < text.size();) {
      if (leadByte(static_cast<uint8_t>(text[i]))) {
        switchWidth(true);
        doubles++;
        i += 2;
      } else {
        switchWidth(false);
        singles++;
        i++;
      }
      x += s + w;
    }
    afterTriangle = afterPoint = false;
    TextPiece& p = current();
    p.text.assign(text);
    dropTrailingSpacing();
    if (windows) measureWindows(p);
    else p.length = x - p.x;
    if (singles + 2 * doubles > 0) p.doubles = doubles, p.singles = singles;
  }

  void run(std::string_view text) {
    dxfAddTextPiece(0, 0);
    size_t n = std::min(text.size(), kScanMax);
    if (plain(text.substr(0, n))) return runPlain(text.substr(0, n));
    for (size_t i = 0; i < n;) {
      uint8_t c = static_cast<uint8_t>(text[i]);
      if (c == kCtl) {
        if (i + 1 >= n) break;  // a pair cut at the end is dropped
        char letter = text[i + 1];
        if (control(letter)) current().text += {static_cast<char>(kCtl), letter};  // no piece was started
        i += 2;
        continue;
      }
      bool keepWidth = false;  // the decimal digits keep the width they were given
      if (numberText && decimal) {
        keepWidth = true;
        bool digit = !leadByte(c) && c >= '0' && c <= '9';
        if (part == Part::Normal && !digit) restoreSizes();
        if (part != Part::Normal || !digit) decimal = false;
      }
      afterPoint = false;
      if (numberText && c == '.') {
        if (part == Part::Normal) {
          setSizes(smallRatio);
          x += attrW / 2;
        } else {
          x += w;
          h = attr.height * upperRatio;
        }
        decimal = true;
        afterPoint = true;
        afterTriangle = false;
        current().text += '.';
        i++;
        continue;
      }
      if (leadByte(c)) {
        if (i + 1 >= n) break;  // a lead byte without its trail byte is dropped
        if (!keepWidth) switchWidth(true);
        bool triangle = isTriangle(text, i);
        if (triangle) {
          x += w;
          bool last = i + 2 >= n;
          if (!last && !isTriangle(text, i + 2)) x += s;
        } else if (isSquare(text, i)) {
          x += s + h;
        } else {
          x += s + w;
        }
        afterTriangle = triangle;
        current().text.append(text.substr(i, 2));
        i += 2;
        continue;
      }
      if (!keepWidth) switchWidth(false);
      afterTriangle = false;
      if (c == '%' && i + 1 < n && text[i + 1] == '%') {
        char k = i + 2 < n ? text[i + 2] : 0;
        if (k == 'c' || k == 'd') {
          x += s + w;
          current().text.append(text.substr(i, 3));
          i += 3;
        } else {
          x += 2 * (s + w);
          current().text += "%%";
          i += 2;
        }
        continue;
      }
      x += s + w;
      current().text += static_cast<char>(c);
      i++;
    }
    dropTrailingSpacing();
    closePiece();
  }
};

// The pieces from `first` on moved from the text's own frame into the
// drawing: by the reference position within the width by height block,
// raised by the depth of the lines below the first (the last line's
// baseline then stands on the origin), turned by the angle about the
// origin.
void dxfPlaceTextPieces(TextPieces& table, size_t first, uint8_t refPosition, Vector origin, double angle,
                        double width, double height, double lineBase) {
  double c = std::cos(angle), s = std::sin(angle);
  for (size_t i = first; i < table.pieces.size(); i++) {
    TextPiece& p = table.pieces[i];
    double px = p.x, py = p.y;
    switch (refPosition) {
      case 2: py -= height / 2; break;
      case 3: py -= height; break;
      case 4: px -= width / 2; break;
      case 5: px -= width / 2, py -= height / 2; break;
      case 6: px -= width / 2, py -= height; break;
      case 7: px -= width; break;
      case 8: px -= width, py -= height / 2; break;
      case 9: px -= width, py -= height; break;
      default: break;
    }
    py -= lineBase;
    p.x = origin.x + px * c - py * s;
    p.y = origin.y + px * s + py * c;
  }
}

}  // namespace

// The DXF form of a piece, and the characters of its widest line; built in
// `scratch`, which takes the piece's former text.
void dxfConvertPieceText(TextPiece& p, std::string& scratch) {
  std::string& out = scratch;
  out.clear();
  const std::string& t = p.text;
  bool under = false, over = false;
  int32_t dbl = 0, sgl = 0;
  auto endLine = [&] {
    if (sgl + 2 * dbl > p.singles + 2 * p.doubles) p.doubles = dbl, p.singles = sgl;
    dbl = sgl = 0;
  };
  for (size_t i = 0; i < t.size();) {
    uint8_t c = static_cast<uint8_t>(t[i]);
    if (c == kCtl && i + 1 < t.size()) {
      char k = t[i + 1];
      if (k == 'o') out += over ? "%%o%%u" : "%%u", under = true, over = false;
      else if (k == 'p') out += under ? "%%u%%o" : "%%o", over = true, under = false;
      else if (k == 'e') out += over ? "%%o" : under ? "%%u" : "", under = over = false;
      else if (k == 'n') out += {static_cast<char>(kCtl), 'n'}, endLine();
      else if (!std::strchr("cdlstu", k)) out += "\x81\x7B", dbl++;
      i += 2;
      continue;
    }
    if (c == kCtl || c == '\n') {
      if (c == '\n') out += {static_cast<char>(kCtl), 'n'}, endLine();
      i++;
      continue;
    }
    if (c == '%' && i + 1 < t.size() && t[i + 1] == '%') {
      char k = i + 2 < t.size() ? t[i + 2] : 0;
      if (k == 'c' || k == 'd') {
        out.append(t, i, 3), dbl++;
        i += 3;
      } else {
        out += "%%", sgl += 2;
        i += 2;
      }
      continue;
    }
    if (leadByte(c) && i + 1 < t.size()) {
      if (isTriangle(t, i)) out += "\x81\xA4";
      else if (static_cast<uint8_t>(t[i]) == 0x85 && static_cast<uint8_t>(t[i + 1]) == 0x64) out += "\x81\x60";
      else out.append(t, i, 2);
      dbl++;
      i += 2;
      continue;
    }
    if (leadByte(c)) break;  // a lead byte at the very end
    out += static_cast<char>(c), sgl++;
    i++;
  }
  endLine();
  p.text.swap(out);
}

double dxfWriteText(DrawingId id, StrAttr* attr, Vector origin, double angle, bool useEnvironment, bool slant,
                  uint8_t* lineCounter, TextPieces& table, bool numberText) {
  uint8_t type = 0;
  char name[MAX_PATH] = {};
  sysFontGetType(attr->font, name, &type);
  bool windows = type == kRkFontWindows;
  double smallRatio = 1.0, upperRatio = 1.0;
  if (useEnvironment) {
    uint8_t ratios[3] = {50, 50, 0};
    if (!tvsDbGetEnvTextRatio(id, ratios)) ratios[0] = ratios[1] = 50;
    smallRatio = ratios[0] / 100.0;
    upperRatio = ratios[1] / 100.0;
  }
  std::string_view text = attr->text ? std::string_view(attr->text, strnlen(attr->text, attr->textLength))
                                     : std::string_view();
  size_t first = table.pieces.size();
  Layout lay(*attr, table, windows, upperRatio, smallRatio, id, lineCounter);
  lay.numberText = numberText;
  lay.run(text);
  double width = std::max({lay.x, lay.widest, 0.0});
  double height = attr->height - lay.lineBase + lay.extra;
  if (slant && std::fabs(std::cos(attr->slant)) > 1e-6 && std::fabs(std::tan(attr->slant)) > 1e-6) {
    width += attr->height / std::fabs(std::tan(attr->slant));
  }
  dxfPlaceTextPieces(table, first, attr->refPosition, origin, angle, width, height, lay.lineBase);
  return width;
}

}  // namespace rk::dxfexport
