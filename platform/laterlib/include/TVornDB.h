// Our stand-in for the later generation's drawing-data library TVornDB:
// the drawing record of a document or work drawing over this engine's
// drawing database, its environment and defaults, its print set-up, the
// geometry functions over the engine's geometry kernel and the file
// attributes over the drawing files. Classes and functions are exported
// for the application program.
#pragma once

#include <cstdint>
#include <vector>

#include "RkEnti32/figure.h"
#include "RkRecords.h"
#include "RkTypes.h"
#include "RkWin.h"

#define VOK_API __attribute__((visibility("default")))

// A point of the automation members.
struct tagDVT2D {
  double x;
  double y;
};
// A region record: its corners.
struct CKDReg2D {
  tagDVT2D min;
  tagDVT2D max;
};
// The geometry of one figure (a line, circle, arc, ellipse or elliptic arc).
struct CVkEnt {
  FigRec fig;
};

// The drawing's environment: the paper scale among its settings.
class VOK_API CVkEnv {
 public:
  explicit CVkEnv(DrawingId id) : id_(id) {}
  // The paper scale factor (100 for 1/100) becomes `factor`; 1 or 0.
  int ckSetPScaleEx(double factor);
  double ckGetPScale() const;  // 0 when it cannot be read
  // Copies the environment of another drawing; 1 or 0.
  int ckCopyFrom(const CVkEnv& other);

 private:
  DrawingId id_;
};

// The drawing's defaults for new entities.
class VOK_API CVkDef {
 public:
  explicit CVkDef(DrawingId id) : id_(id) {}
  int ckCopyFrom(const CVkDef& other);

 private:
  DrawingId id_;
};

// The selection side of a drawing record.
class VOK_API _CTvBase {
 public:
  virtual ~_CTvBase();
  // The number of selected entities.
  int ckGetSelCn() const;
  DrawingId ckGetId() const { return id_; }

 protected:
  DrawingId id_ = 0;
};

// One drawing: the document's own (borrowed) or a work drawing the record
// made and owns.
class VOK_API CVkBase : public _CTvBase {
 public:
  CVkBase() = default;
  explicit CVkBase(DrawingId id);
  ~CVkBase() override;
  CVkBase(const CVkBase&) = delete;
  CVkBase& operator=(const CVkBase&) = delete;

  // Names the document's drawing (borrowed; a work drawing it had goes).
  void ckAttach(DrawingId id);
  // 1: makes a new work drawing for the record (a drawing it had goes); 1 or 0.
  int ckSetWorkDB(int work);
  bool ckIsWorkDB() const { return owned_; }
  bool ckIsValid() const;
  CVkEnv ckGetEnv() const { return CVkEnv(id_); }
  CVkDef ckGetDef() const { return CVkDef(id_); }
  int ckGetEntCn() const;
  int ckGetParamCn() const;  // parametric dimensions
  // Moves the drawing's origin by the vector; 1 or 0.
  int ckChxVkBaseOrgVt(double dx, double dy);

  // Print set-up.
  int ckGetPrintBaseType() const { return printBaseType_; }
  void ckSetPrintBaseType(int type) { printBaseType_ = type; }
  void ckSetPrintOrgVt(double x, double y) { printOrigin_ = {x, y}; }
  tagDVT2D ckGetPrintOrgVt() const { return printOrigin_; }
  void ckSetPrintScale(double scale) { printScale_ = scale; }
  int ckGetPrintScale(double* out) const;  // 0 when no scale is set
  void ckSetPrintAngle(double radians) { printAngle_ = radians; }
  int ckGetPrintAngle(double* out) const;
  int ckIsPrnSheetEnableDisp() const;      // the drawing holds a sheet
  int ckIsSelPrintAble() const;            // something is selected
  int ckGetSelReg2D_Print(CKDReg2D* out) const;
  int ckGetReg2D_Print(CKDReg2D* out) const;

  // The point the last selection left (its last pick).
  tagDVT2D ckGetSelPoint() const { return selPoint_; }
  void ckSetSelPoint(const tagDVT2D& p) { selPoint_ = p; }

 private:
  void release();

  bool owned_ = false;
  int printBaseType_ = 0;
  tagDVT2D printOrigin_{0, 0};
  double printScale_ = 0;
  double printAngle_ = 0;
  tagDVT2D selPoint_{0, 0};
};

// ---------------------------------------------------------------- geometry
// Each answers 1 with its results written, 0 for no solution.
VOK_API int kCalCirc2PR(tagDVT2D p1, tagDVT2D p2, double radius, tagDVT2D* centre);
VOK_API int kCalCirc3P(tagDVT2D p1, tagDVT2D p2, tagDVT2D p3, tagDVT2D* centre, double* radius);
VOK_API int kVecCalcCross2Lin(tagDVT2D a1, tagDVT2D a2, tagDVT2D b1, tagDVT2D b2, tagDVT2D* cross);
VOK_API double _kGet2dAngleOf3P(tagDVT2D vertex, tagDVT2D p1, tagDVT2D p2);  // radians
VOK_API double _kGetAngleLine2P(tagDVT2D from, tagDVT2D to);                  // radians
VOK_API double kDistance2D(tagDVT2D p1, tagDVT2D p2);
VOK_API int _kCalcTangentCirc2TP(tagDVT2D point, tagDVT2D pick1, const CVkEnt* ent1, tagDVT2D pick2,
                                 const CVkEnt* ent2, tagDVT2D* centre, double* radius);
VOK_API int _kCalcTangentCircR2T(tagDVT2D pick1, const CVkEnt* ent1, tagDVT2D pick2, const CVkEnt* ent2,
                                 double radius, tagDVT2D* centre);
VOK_API int _kCalcTangentCirc3T(tagDVT2D pick1, const CVkEnt* ent1, tagDVT2D pick2, const CVkEnt* ent2,
                                tagDVT2D pick3, const CVkEnt* ent3, tagDVT2D* centre, double* radius);
VOK_API int _kCalcTangentCircCT(tagDVT2D centre, tagDVT2D pick, const CVkEnt* ent, double* radius);
VOK_API int _kCalcTangentCircRTP(tagDVT2D point, tagDVT2D pick, const CVkEnt* ent, tagDVT2D onEntity,
                                 double radius, tagDVT2D* centre);
VOK_API int _kCalcTangentLineTT(tagDVT2D pick1, const CVkEnt* ent1, tagDVT2D pick2, const CVkEnt* ent2,
                                tagDVT2D* touch1, tagDVT2D* touch2);
VOK_API int _kCalcTangentLinePT(tagDVT2D point, tagDVT2D pick, const CVkEnt* ent, tagDVT2D* touch);
// The point of the figure nearest to `near`; 1 or 0.
VOK_API int _kGetNearPointOnEnt(const CVkEnt* ent, tagDVT2D near, tagDVT2D* out);

// ---------------------------------------------------------------- file attributes
// The user properties of a drawing file, read from its file information;
// 1 or 0 (the list then empty).
VOK_API int _kLoadVkFileAtt(const char* path, std::vector<PropDataRec>* list);
// Writes the list as the file's user properties, the rest of its
// information kept; 1 or 0.
VOK_API int _kSaveVkFileAtt(const char* path, const std::vector<PropDataRec>& list);

// ---------------------------------------------------------------- printing
// The paper's width and height (millimetres, as the device mode's paper
// and orientation give them) and the printable region; 1 or 0.
VOK_API int _kGetPrintPaperSize(HGLOBAL devMode, tagDVT2D* size, CKDReg2D* printable);
