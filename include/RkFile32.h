// Exports of the drawing-file and batch-conversion library RkFile32: one
// header per area of work, gathered here.
#pragma once

#include "RkFile32/convert.h"
#include "RkFile32/drawing_files.h"
#include "RkFile32/picture_files.h"
#include "RkFile32/native_file.h"
#include "RkFile32/reference_load.h"
#include "RkFile32/file_checks.h"
