// Exports that read and write a dimension's attribute blocks as a whole
// (spacing, terminal, leader, broken-dimension, form, text format, and all
// of them together), tell its value kind and measure its value. Each takes
// a handle whose drawing and entity are set; 1 done, 0 failed.
#pragma once

#include <cstdint>

#include "RkDimnAttr.h"
#include "RkExport.h"
#include "RkHandles.h"

RK_API int sysEnthGetDimnPointAttr(const EntityHndl* h, DimnPointAttr* out);
RK_API int sysEnthPutDimnPointAttr(const EntityHndl* h, const DimnPointAttr* in);
RK_API int sysEnthGetDimnTermAttr(const EntityHndl* h, DimnTermAttr* out);
RK_API int sysEnthPutDimnTermAttr(const EntityHndl* h, const DimnTermAttr* in);
RK_API int sysEnthGetDimnLlinAttr(const EntityHndl* h, DimnLlinAttr* out);
RK_API int sysEnthPutDimnLlinAttr(const EntityHndl* h, const DimnLlinAttr* in);
// Kinds without a broken dimension leave `out` as it was.
RK_API int sysEnthGetDimnBreakAttr(const EntityHndl* h, DimnBreakAttr* out);
RK_API int sysEnthPutDimnBreakAttr(const EntityHndl* h, const DimnBreakAttr* in);
RK_API int sysEnthGetDimnFormAttr(const EntityHndl* h, DimnFormAttr* out);
RK_API int sysEnthPutDimnFormAttr(const EntityHndl* h, const DimnFormAttr* in);
RK_API int sysEnthGetDimnTextAttr(const EntityHndl* h, DimnTextAttr* out);
RK_API int sysEnthPutDimnTextAttr(const EntityHndl* h, const DimnTextAttr* in);
// The six blocks in order, then the font and the leader-mode copy; stops at
// the first failure.
RK_API int sysEnthGetDimnAttr(const EntityHndl* h, DimnAttr* out);
RK_API int sysEnthPutDimnAttr(const EntityHndl* h, const DimnAttr* in);
// The value kind (code 112); 0 and `out` untouched for other kinds.
RK_API int sysEnthGetDimnKind(const EntityHndl* h, uint8_t* out);
// The value the dimension measures from its points; 1 when measured.
RK_API int tvsEnthDimnAutoValue(const EntityHndl* h, double* out);
