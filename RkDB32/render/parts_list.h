// The geometry of one parts list being drawn: its paper scale, size, angle
// and placed rectangle, and the cells' corners, fitting and view test.
#pragma once

#include <cstdint>

#include "RkRecords.h"
#include "RkStore.h"

namespace rkplst {

struct Table {
  Table(DbCtrl* db, const PlstParam& param, const PlstColInfo* columns);
  Vector place(const Vector& local) const;         // turned by the angle, moved to the reference point
  Vector at(double x, double y) const;             // a point of the table's frame (and the drag)
  double columnLeft(uint16_t k) const;             // paper units
  double fromTitleEdge(int k) const;               // Ht + k Hr, drawing units
  Vector dbPlstCellOrigin(uint16_t r, uint16_t k) const; // bottom-left corner of a cell (no drag)

  DbCtrl* db;
  const PlstParam& param;
  const PlstColInfo* columns;
  double s = 1.0;
  int rows = 0;
  double width = 0;  // sum of the column widths, paper units
  double W = 0, H = 0, angle = 0;
  Vector corners[4] = {};
};

}  // namespace rkplst

int dbPlstCellInView(HWND window, const rkplst::Table& t, uint16_t r, uint16_t k);
// Fits and aligns the text of cell (r, k) in the style and gives its position.
void dbPlstCellText(const rkplst::Table& t, uint16_t r, uint16_t k, StrAttr* style, Vector* position);
