// The drawing-object writer classes: the shared vocabulary between the
// application program, which exports their construction, copying and field
// access, and the later generation's output writer in TVornDB, which
// writes them (TpwWrite, ClearText and the rest of CTpwEnv). Fields are
// public words in the order and widths the writer reads.
#pragma once

#include <cstdint>
#include <string>

#include "RkClassLib.h"

#define TPW_API __attribute__((visibility("default")))

class CTpwEnv;

// Bits of the object word and of the attribute word.
constexpr uint32_t kTpwLayerMask = 0x000000FF;    // object word: layer
constexpr uint32_t kTpwTypeMask = 0x0000FF00;     // object word: object type
constexpr uint32_t kTpwLineTypeMask = 0x000000FF; // attribute word: line type
constexpr uint32_t kTpwColorMask = 0x0000FF00;    // attribute word: colour
constexpr uint32_t kTpwSecondBlockMark = 0xFE00;  // first word of a second block
constexpr int kTpwWords = 7;                      // the words of one block
constexpr int32_t kTpwTextFull = 6;               // items of a full text

class TPW_API CTpwObject {
 public:
  CTpwObject();
  CTpwObject(const CTpwObject& other);
  CTpwObject& operator=(const CTpwObject& other);
  virtual ~CTpwObject();
  // Writes the object to the environment's output file; 1 or 0.
  virtual int TpwWrite(CTpwEnv* env);

  void SetObjectType(int type);
  int GetObjectType() const;
  void SetLayer(int layer);
  int GetLayer() const;
  void SetGroupNumber(int group);
  void SetColor(int color);
  int GetColor() const;
  void SetLineType(int lineType);
  int GetLineType() const;

  uint32_t objectWord;  // bits 0-7 layer, bits 8-15 object type
  uint32_t group;       // group number (16 bits)
  uint32_t attribute;   // bits 0-7 line type, bits 8-15 colour
  uint32_t extra[4];    // zero unless a kind uses them
};

class TPW_API CTpwLine : public CTpwObject {
 public:
  CTpwLine();
  CTpwLine(const CTpwLine& other);
  CTpwLine& operator=(const CTpwLine& other);
};

class TPW_API CTpwTerm : public CTpwObject {
 public:
  CTpwTerm();
  CTpwTerm(const CTpwTerm& other);
  CTpwTerm& operator=(const CTpwTerm& other);
};

class TPW_API CTpwArcCirc : public CTpwObject {
 public:
  CTpwArcCirc();
  CTpwArcCirc(const CTpwArcCirc& other);
  CTpwArcCirc& operator=(const CTpwArcCirc& other);
  int TpwWrite(CTpwEnv* env) override;

  uint32_t second[kTpwWords];  // its first word kTpwSecondBlockMark
};

// A text of up to six items. The items are texts allocated with new[],
// owned by the object.
class TPW_API CTpwText : public CTpwObject {
 public:
  CTpwText();
  ~CTpwText();
  CTpwText(const CTpwText&) = delete;
  CTpwText& operator=(const CTpwText&) = delete;
  int TpwWrite(CTpwEnv* env) override;

  // Copies both blocks into the other text (nothing for null); its items stay.
  void Dup(CTpwText* other) const;
  // Halves the width (towards zero) of a text of object type 5.
  void SetHalfWidth();
  bool IsEmpty() const;
  bool IsFull() const;

  uint32_t second[kTpwWords];  // first word kTpwSecondBlockMark, second the width (signed)
  rk::PtrArray items;          // char[] texts
  int32_t itemCount;
};

// The head record of an output file, written whole.
class TPW_API CTpwHead {
 public:
  static constexpr int kBytes = 4096;
  static constexpr int kScaleOffset = 8;
  CTpwHead();
  CTpwHead& operator=(const CTpwHead& other);
  void SetScale(double scale);
  int TpwWrite(CTpwEnv* env);

  uint8_t bytes[kBytes];
};

// The font record of the writer's texts (the writer's own).
struct _CVkFont {
  int32_t index = 0;     // font index
  double height = 0;     // character height
  double width = 0;      // character width
};

class TPW_API CTpwTextArray {
 public:
  CTpwTextArray();
  ~CTpwTextArray();
  CTpwTextArray(const CTpwTextArray&) = delete;
  CTpwTextArray& operator=(const CTpwTextArray&) = delete;
  // Deletes every text of the array and empties it (the writer's).
  void ClearText();

  CTpwText* current;  // owned
  _CVkFont font;
  rk::PtrArray texts; // CTpwText objects, owned
  int32_t counter;
};

class TPW_API CTpwEnv {
 public:
  static constexpr int kMoreFiles = 7;
  CTpwEnv();   // the writer's
  ~CTpwEnv();
  CTpwEnv(const CTpwEnv&) = delete;
  CTpwEnv& operator=(const CTpwEnv&) = delete;
  void SetCoodCvRate(double rate);
  int IsEnablePenColor() const;
  // Opens the output file (the writer's); false when it cannot.
  bool Open(const char* path);

  double rate;                     // coordinate conversion rate
  rk::File output;
  rk::File files[kMoreFiles];
  std::string text;
  int32_t penColor;                // nonzero: on
};
