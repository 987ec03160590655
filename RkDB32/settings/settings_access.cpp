// The settings blocks of a drawing by id, and the protected test that every
// setter of default styles and environment settings applies.
#include "settings_access.h"

#include "DB/drawing_list.h"
#include "RkDB32/default_styles.h"

namespace rkset {

DbDefaults* defaultsOf(DrawingId id) {
  DbCtrl* db = rkdb::findDrawing(id);
  return db ? &db->defaults : nullptr;
}

DbEnvironment* environmentOf(DrawingId id) {
  DbCtrl* db = rkdb::findDrawing(id);
  return db ? &db->environment : nullptr;
}

DbBlank* blankOf(DrawingId id) {
  DbCtrl* db = rkdb::findDrawing(id);
  return db ? &db->blank : nullptr;
}

DbDefaults* changeableDefaultsOf(DrawingId id) {
  DbCtrl* db = rkdb::findDrawing(id);
  return db && !rkdb::isProtected(db) ? &db->defaults : nullptr;
}

DbEnvironment* changeableEnvironmentOf(DrawingId id) {
  DbCtrl* db = rkdb::findDrawing(id);
  return db && !rkdb::isProtected(db) ? &db->environment : nullptr;
}

}  // namespace rkset

RK_API int sysDbIsProtected(DrawingId id) {
  DbCtrl* db = rkdb::findDrawing(id);
  return db && rkdb::isProtected(db) ? 1 : 0;
}
