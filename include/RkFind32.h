// Exports of entity find and selection RkFind32: one header per piece, gathered here.
#pragma once

#include "RkFind32/find.h"
#include "RkFind32/hit_tests.h"
#include "RkFind32/marks.h"
#include "RkFind32/pick.h"
#include "RkFind32/select.h"
#include "RkFind32/slist.h"
