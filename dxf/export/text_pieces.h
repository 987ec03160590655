// The TEXT writer's piece table: one laid-out piece per TEXT entity, the
// underline and overline modes that carry from one text to the next, and
// the steps of the layout and the output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RkRecords.h"
#include "export_internal.h"

namespace rk::dxfexport {

struct TextPiece {
  double x, y;        // start: the text's own frame during layout, then drawing coordinates
  double height;      // TEXT height (group 40)
  double fullWidth;   // width of a double-byte character at the piece's size
  double spacing;     // character spacing at the piece's size
  double length;      // measured advance from the piece's start to its end
  int32_t doubles;    // double-byte characters of the widest line
  int32_t singles;    // single-byte characters of the widest line
  uint8_t line;       // the caller's line counter when the piece began
  std::string text;   // native characters during layout, DXF text after conversion
};

// The pieces of one text (the table grows as a text needs; nothing is dropped).
struct TextPieces {
  std::vector<TextPiece> pieces;
  bool underline = false;
  bool overline = false;
  // Storage kept from one text to the next: the texts of cleared pieces
  // (a new piece takes one) and the scratch of a piece's conversion and of
  // a written line.
  std::vector<std::string> spare;
  std::string converted, line;

  void clear() {  // no pieces; their texts' storage is kept
    for (TextPiece& p : pieces) spare.push_back(std::move(p.text));
    pieces.clear();
  }
  TextPiece& add() {  // a new cleared piece
    pieces.emplace_back();
    if (!spare.empty()) {
      pieces.back().text = std::move(spare.back());
      pieces.back().text.clear();
      spare.pop_back();
    }
    return pieces.back();
  }
};

TextPieces& textPieces();  // the process-wide table and its modes
// The table for one text, taken empty before the text is laid out and
// emptied again once its pieces are written (the modes stay as they are).
inline TextPieces& dxfAllocTextPieces() {
  TextPieces& table = textPieces();
  table.clear();
  return table;
}
inline void dxfFreeTextPieces(TextPieces& table) { table.clear(); }
void dxfClearLineModes();
void dxfConvertPieceText(TextPiece& p, std::string& scratch);
// Lays the text out into the table; the width of the laid-out block. A
// number text (a dimension value) writes the digits after its decimal
// point in the small size.
double dxfWriteText(DrawingId id, StrAttr* attr, Vector origin, double angle, bool useEnvironment, bool slant,
                  uint8_t* lineCounter, TextPieces& table, bool numberText = false);
// The first written piece's baseline (start, end), moved by the baseline
// offset of the last dxfWriteTextPieces.
void firstPieceBaseline(Vector* start, Vector* end);
// One TEXT per piece; 1, or 0 on a short write.
int dxfWriteTextPieces(uint8_t kind, Vector origin, const StrAttr& attr, const DxfEntityStyle& style,
                    const DxfCvPrm* prm, double angle, double leaderOffset, uint8_t target, double baselineOffset);
// The same TEXT entities placed from the origin, with a rule line under
// every written piece after the first (the leader text's underlines).
int dxfWriteTextPiecesRuled(Vector origin, const StrAttr& attr, const DxfEntityStyle& style, const DxfCvPrm* prm,
                         double angle, double ruleOffset, uint8_t target);
// The bytes before the first line break (at most 255, on a character
// boundary) moved out of `text`; false when none.
bool dxfTakeFirstLine(std::string& out, std::string& text);
// The length of the longest start of `text` of at most `max` bytes that
// ends on a character boundary (the whole text when it fits).
size_t boundaryWithin(const std::string& text, size_t max);
// Removes every "%%u" and "%%o" code; 0 when no text is left.
int dxfStripOverUnderCodes(std::string& text);
// Underlines the whole text: cut to 153 bytes (on a character boundary) and
// put between two "%%u" codes.
constexpr size_t kUnderlinedMax = 153;
void dxfWrapUnderline(std::string& text);

}  // namespace rk::dxfexport
