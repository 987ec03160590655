// Today's date as the browser stamps it: the date in Japan, stored with
// the year minus 1900 (the drawing-file library's rule, which the browser
// shares), and the default dates of a new file's information.
#include "RkFile32/convert.h"
#include "RkFlBr32.h"

RK_API int sysFilebGetToday(uint16_t* year, uint16_t* month, uint16_t* day) {
  return sysFileGetTodayDate(year, month, day);
}

RK_API int sysFilebGetDefAttr(FilebFileInfo* info) {
  if (!info) return 0;
  uint16_t y, m, d;
  sysFilebGetToday(&y, &m, &d);
  info->created = info->updated = static_cast<uint32_t>(y) * 10000 + m * 100 + d;
  return 1;
}
