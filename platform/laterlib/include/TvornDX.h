// Our stand-in for the later generation's automation wrappers TvornDX: a
// drawing object over one drawing record, an entity object over one
// figure, and a property-list object. Each is an automation object of the
// class library; their members beyond what the application needs are the
// outside library's own and are not offered here.
#pragma once

#include <memory>
#include <vector>

#include "RkAutomation.h"
#include "RkRecords.h"
#include "TVornDB.h"

// A drawing: the work drawing it owns or the document's drawing record it borrows.
class VOK_API CTvBaseX : public RkDispatch {
 public:
  CTvBaseX();
  ~CTvBaseX() override;
  rk::automation::Table dispatchTable() const override;

  // Takes the drawing record: owned (a work drawing) or borrowed.
  void Init(CVkBase* drawing, bool owned);
  // Hands the record over and keeps the one given (null: none); the
  // previous record, which the caller now owns when it was owned here.
  CVkBase* SetVkBase(CVkBase* drawing);
  CVkBase* GetVkBase() const { return drawing_; }

 private:
  void drop();

  CVkBase* drawing_ = nullptr;
  bool owned_ = false;
};

// An entity: one figure, safe while it is one of the figure kinds.
class VOK_API CxEntity : public RkDispatch {
 public:
  explicit CxEntity(const FigRec& figure);
  ~CxEntity() override;
  rk::automation::Table dispatchTable() const override;

  // True when the object holds a figure of kind 1, 3, 4, 5 or 6.
  bool _ckIsEntSafe() const;
  const CVkEnt& ckGetVkEnt() const { return entity_; }
  // The point of the figure nearest to `near`; false when there is none.
  bool ckGetNearPoint(tagDVT2D near, tagDVT2D* out) const;

 private:
  CVkEnt entity_;
};

// A list of user properties.
class VOK_API CxPropAr : public RkDispatch {
 public:
  CxPropAr();
  ~CxPropAr() override;
  rk::automation::Table dispatchTable() const override;

  std::vector<PropDataRec>& ckGetList() { return list_; }

 private:
  std::vector<PropDataRec> list_;
};
