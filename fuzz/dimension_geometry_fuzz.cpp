// Fuzzes the dimension geometry with point lists, blocks and settings built
// from the input bytes: finite coordinates with repeated points (figure
// points on the vertex, zero radii, collapsed lines), any value kind and
// leader mode, and mould texts of any bytes. Every function runs over the
// list; no point, offset or direction may come out as NaN or infinity.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RkDB32.h"
#include "RkEnti32.h"

namespace {

constexpr int kPoints = 13;          // the longest point list of a dimension
constexpr size_t kTextMax = 300;     // longer than any value text, to test the cut
const double kScales[] = {1.0, 10.0, 0.5, 100.0};
// Mixing these lengths in one list puts very short and very long distances side by side.
const double kUnits[] = {1.0, 0.001, 7.25, 1000.0};

DrawingId gId = 0;

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t byte() { return at < size ? data[at++] : 0; }
  // A finite value: a small integer on one of a few unit lengths.
  double value() {
    // The signed byte runs from -128 to 127, so no value exceeds 128000 in size. The bytes 0xFE
    // and 1 give -2 * 0.001 = -0.002; an exhausted reader gives 0.
    int8_t v = static_cast<int8_t>(byte());
    return v * kUnits[byte() % 4];
  }
};

void check(const Vector& v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) std::abort();
}
void check(double v) {
  if (!std::isfinite(v)) std::abort();
}

void readPoints(Reader& r, Vector* p) {
  for (int i = 0; i < kPoints; ++i) {
    uint8_t how = r.byte();
    if (i > 0 && how % 4 == 0) {
      // The index is below i, so it names a point already set, and i > 0 keeps the modulo from
      // dividing by zero. At i = 3, a byte of 20 gives 20 / 4 % 3 = 2 and copies p[2]. Once the
      // input runs out, the remaining points repeat p[0].
      p[i] = p[how / 4 % i];  // repeat an earlier point
    } else {
      p[i] = {r.value(), r.value()};
    }
  }
}

// The one drawing serves all inputs, so each of these settings is written anew every time;
// otherwise a result could depend on the input before.
void applySettings(Reader& r) {
  EnvDimensionMode mode{static_cast<uint8_t>(r.byte() % 4), static_cast<uint8_t>(r.byte() % 2),
                        static_cast<uint8_t>(r.byte() % 2), 0};
  tvsDbSetEnvDimensionMode(gId, &mode);
  EnvPScale scale{};
  std::strcpy(scale.text, "1/1");
  scale.factor = kScales[r.byte() % 4];
  tvsDbSetEnvPScale(gId, &scale);
  EnvAnnotate annotate{0, r.value()};
  tvsDbSetEnvAnnotate(gId, &annotate);
  tvsDbSetEnvAntDosCv(gId, r.byte() % 2);
}

void checkAll(const Vector* p, const StrAttr& text) {
  for (int i = 0; i < kPoints; ++i) check(p[i]);
  check(text.hOffset);
  check(text.vOffset);
}

void linear(DrawingId id, uint8_t kind, Vector* p, const DimnPointAttr& block, const DimnTermAttr& term,
            StrAttr& text, uint8_t leader, double w, double h) {
  // Copies, so that what the calls write through these pointers does not land in the list passed
  // beside them.
  Vector dir = p[11], base = p[12], side = p[10];
  sysFgclcDimlBasePoint(p, &dir, &base);
  sysFgclcDimlSpanPoint(id, kind, p, &side, block.interval);
  // Works on the same list the later calls take, so the order matters: text place and directions
  // are worked out from the points as this call leaves them.
  sysFgclcDimlPoint(id, kind, p, &block, leader);
  if (kind == 6) sysFgclcSsltPoint(p, block.obliqueAngle);
  double x = 0, y = 0;
  sysFgclcDimlTextStandard(id, kind, &x, &y, p, &term, leader & 1, &text, w);
  check(x);
  check(y);
  check(sysFgclcDimlTextDirection(id, kind, p, w));
  sysFgclcDimlDirection(id, kind, p, &term, w, h);
}

// Follows the same order as linear: base point, points, directions, then the text place. Kind 15
// has its own functions, which also take the arcAuxiliary setting; the points themselves are
// checked later by checkAll.
void angular(DrawingId id, uint8_t kind, Vector* p, const DimnPointAttr& block, uint8_t leader, double w, double h) {
  Vector pick = p[11];
  if (kind == 15) {
    sysFgclcDimkBasePoint(block.arcAuxiliary, p, &pick);
    sysFgclcDimkPoint(id, p, &block, leader);
    sysFgclcDimkDirection(id, block.arcAuxiliary, p, w, h);
  } else {
    sysFgclcDimaBasePoint(p, &pick);
    sysFgclcDimaPoint(id, p, &block, leader);
    sysFgclcDimaDirection(id, p, w, h);
  }
  double x = 0, y = 0;
  sysFgclcDimaTextStandard(id, kind, &x, &y, p, leader, leader & 2);
  check(x);
  check(y);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!sysDbInitial()) std::abort();
  gId = sysDbWorkNewCreate();
  if (!gId) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader r{data, size};
  applySettings(r);
  uint8_t kind = r.byte() % 20, leader = r.byte() % 8;
  // Braced initialisers are evaluated from left to right, so the order of these reads is fixed and
  // a saved input keeps its meaning.
  DimnPointAttr block{r.value(), r.value(), r.value(), r.value(), r.value(), r.value(), r.byte(), r.byte()};
  DimnTermAttr term{r.value(), r.value(), r.byte(), r.byte()};
  DimnTextAttr format{{r.byte(), r.byte(), r.byte(), r.byte(), r.byte()}};
  double w = r.value(), h = r.value(), leaderLength = r.value();
  Vector p[kPoints];
  readPoints(r, p);
  double hOffset = r.value(), vOffset = r.value();
  // Takes what the reads above have left, at most 300 bytes, so any new read has to go before this
  // line. r.at never passes size, so the subtraction cannot wrap. The bytes may hold zeros.
  std::string bytes(reinterpret_cast<const char*>(data + r.at), std::min(size - r.at, kTextMax));
  StrAttr text{};
  text.direction = {1, 0};
  text.width = w;
  text.height = h;
  text.charSpacing = block.shiftLength;
  text.hOffset = hOffset;
  text.vOffset = vOffset;
  // Points into the string above, which must stay alive and unchanged in length while text is
  // used. The length below adds 1 for the closing zero that std::string keeps.
  text.text = bytes.data();
  text.textLength = static_cast<uint16_t>(bytes.size() + 1);

  if (kind <= 6) {
    linear(gId, kind, p, block, term, text, leader, w, h);
  } else if (kind == 7) {
    sysFgclcDimoPoint(gId, p, &format, &block, &text, leader & 1);
  } else if (kind == 8 || kind == 9 || kind == 15) {
    angular(gId, kind, p, block, leader, w, h);
  } else {
    double x = 0, y = 0;
    sysFgclcDimrTextStandard(gId, kind, &x, &y, p, leader);
    check(x);
    check(y);
    sysFgclcDimrDirection(gId, kind, p);
  }
  Vector out{0, 0};
  uint8_t mode = leader;
  sysFgclcSetDimnLlin(gId, &text, &out, kind, p, &leaderLength, &mode);
  check(out);
  // Checked once for all kinds, after the leader call, which is also given the list and the text.
  checkAll(p, text);

  // The points are known to be finite by now, so a bad value found below comes from the call just
  // before it. Copies keep the two line ends apart from the list.
  Vector c1 = p[0], c2 = p[1], q1 = p[2], q2 = p[3];
  sysFgclcCrossBoxLn(&c1, &c2, &q1, &q2);
  check(q1);
  check(q2);
  sysFgclcGetDimnIndex(&p[4], &q1);
  check(q1);
  Vector angle{};
  sysFgclcDimnTextAngle(gId, kind, &p[5], &p[6], &angle);
  check(angle);
  uint8_t end = 0;
  int16_t inside = 0;
  check(sysFgclcLlinParlPoint(&p[7], &p[9], &end, &inside));
  return 0;
}
