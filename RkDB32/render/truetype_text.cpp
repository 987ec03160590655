// One text drawn with a Windows TrueType font through the device: the font
// set from the text's face, height, angle and style, the block measured and
// placed by its top-left corner, and the bytes written as runs between the
// control pairs, an underline switched on by 'o' and off by 'e' or 'p',
// lines broken at 'n'. Relies on the TrueType calls of the drawing call.
#include <cmath>
#include <string>

#include "RkDB32/calc.h"
#include "RkDB32/environment.h"
#include "RkDB32/text_draw.h"
#include "RkDB32/truetype.h"
#include "RkDB32/vgdi.h"
#include "RkEnti32/vector.h"
#include "RkSettings.h"
#include "render/entity_draw.h"
#include "render/output_link.h"
#include "render/text_settings.h"

namespace {

constexpr double kUpright = 1.5707963267948966;  // pi/2
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr uint8_t kStyleOn = 2;
constexpr uint8_t kControl = 0x1C;
// Face, angle, height, bold and italic; the underline is set off as well,
// so that a text never takes over the underline a text before it ended in.
constexpr uint8_t kFontAll = kTtfFace | kTtfEscapement | kTtfHeight | kTtfBold | kTtfItalic | kTtfUnderline;

// The runs of one text along the angle of its lines.
class TrueTypeRuns {
 public:
  TrueTypeRuns(TtfTextAttr* font, const Vector& start, double angle, const Vector& lineStep)
      : font_(font), point_(start), lineStart_(start), cos_(std::cos(angle)), sin_(std::sin(angle)),
        lineStep_(lineStep) {}

  void write(const uint8_t* t, size_t n) {
    for (size_t i = 0; i < n;) {
      if (t[i] == kControl) {
        if (i + 1 < n) control(t[i + 1]);
        i += 2;
      } else if (IsDBCSLeadByte(t[i])) {
        if (i + 1 < n) run_.append(reinterpret_cast<const char*>(t + i), 2);
        i += 2;
      } else {
        run_.push_back(static_cast<char>(t[i]));
        ++i;
      }
    }
    if (!run_.empty()) flush(false);
  }

 private:
  void control(uint8_t letter) {
    switch (letter) {
      case 'o':
        if (!run_.empty()) flush(true);
        underline_ = true;
        break;
      case 'e':
      case 'p':
        if (!underline_) break;  // dropped: the run goes on
        flush(true);
        underline_ = false;
        break;
      case 'n':
        flush(false);
        lineStart_ = {lineStart_.x + lineStep_.x, lineStart_.y + lineStep_.y};
        point_ = lineStart_;
        break;
      default: break;  // no reduced parts and no upper rule in TrueType text
    }
  }

  // Draws the run (also an empty one) in the current underline state and
  // empties it; with `advance` the run point moves on by its width.
  void flush(bool advance) {
    font_->underline = underline_ ? 1 : 0;
    sysVgdiSetTrueType(font_, kTtfUnderline);
    sysVgdiDrawTrueType(&point_, run_.c_str());
    if (advance) {
      sysVgdiSetTrueType(font_, kTtfHeight);
      double height = font_->height, width = 0.0;
      sysVgdiGetTextVolume(run_.c_str(), 0.0, &height, &width);
      point_ = {point_.x + width * cos_, point_.y + width * sin_};
    }
    run_.clear();
  }

  TtfTextAttr* font_;
  Vector point_, lineStart_;
  double cos_, sin_;
  Vector lineStep_;
  std::string run_;
  bool underline_ = false;
};

// The plot's scale (its size) and rotation; 1 and 0 when they cannot be read.
double plotScaleAndAngle(double* angle) {
  Vector origin{};
  double scale = 1.0;
  *angle = 0.0;
  if (!rkvgdi::outGetParam(&origin, &scale, angle)) {
    *angle = 0.0;
    return 1.0;
  }
  return std::fabs(scale);
}

}  // namespace

RK_API int dbDrawTrueTypeText(HWND window, Vector position, StrAttr* attr, const char* face, int environment,
                              int exact) {
  using namespace rktext;
  if (!attr || !face) return 0;
  DrawingId id = textDrawingOf(window);
  if (!id) return 0;
  bool output = dbOnOutputDevice();
  StrAttr measured = *attr;
  if (!environment) pixelsToDrawing(&measured);
  double s = 1.0;
  EnvPScale ps{};
  if (environment && !exact && tvsDbGetEnvPScale(id, &ps)) s = std::fabs(ps.factor);
  double plotAngle = 0.0;
  double k = !environment ? 1.0 : output ? s * plotScaleAndAngle(&plotAngle) : s;
  double height = measured.height * k, lineSpacing = measured.lineSpacing * k;
  // The block at scale 1.0 on output devices, times the paper scale: the
  // drawing's own scale is never changed for a measurement.
  double blockH = 0.0, blockW = 0.0;
  bool applyEnv = environment && !exact && !output;
  sysCalcTextVolume(id, &blockH, &blockW, nullptr, &measured, 0, applyEnv ? 1 : 0, 0);
  if (output) {
    blockH *= s;
    blockW *= s;
  }
  double direction = sysVclcCalcAtan(&measured.direction);
  if (!std::isfinite(direction)) direction = 0.0;  // a direction a damaged file left undefined
  TtfTextAttr font{};
  lstrcpynA(font.face, face, sizeof font.face);
  font.height = height;
  font.escapement = static_cast<int16_t>(std::trunc(direction * kDegreesPerRadian * 10));
  font.italic = measured.italic == kStyleOn ? kStyleOn : 0;
  font.bold = measured.bold == kStyleOn ? kStyleOn : 0;
  font.underline = 0;
  double angle = std::trunc(font.escapement / 10.0) / kDegreesPerRadian;
  position.x += s * measured.hOffset;
  position.y += s * measured.vOffset;
  uint8_t boxMode = kTextBoxAuto;
  if (environment && !tvsDbGetEnvTextBoxMode(id, &boxMode)) boxMode = kTextBoxAuto;
  TextEnvironment env;
  env.boxMode = boxMode;
  if (environment ? drawnAsBox(env, s * measured.height, environment) : dbDragOn()) {
    dbDrawTextBoxOutline(&position, blockH, blockW, angle, measured.refPosition, measured.height, kUpright, s);
    return 1;
  }
  if (!sysVgdiSetTrueType(&font, kFontAll)) return 0;
  Vector box[4];
  sysCalcTextBox(box, blockH, blockW, angle, measured.refPosition);
  Vector start{position.x + box[3].x, position.y + box[3].y};
  if (output) {
    font.escapement = static_cast<int16_t>(font.escapement + std::trunc(plotAngle * kDegreesPerRadian * 10));
    sysVgdiSetTrueType(&font, kTtfEscapement);
  }
  double step = (attr->lineSpacing + attr->height) * (environment ? s : 1.0);
  if (!environment) step = lineSpacing + height;
  Vector lineStep{step * std::sin(angle), -step * std::cos(angle)};
  TrueTypeRuns runs(&font, start, angle, lineStep);
  runs.write(reinterpret_cast<const uint8_t*>(measured.text), textBytes(measured));
  return 1;
}
