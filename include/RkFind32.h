// Exports of entity find and selection RkFind32: one header per piece, gathered here.
#pragma once

#include "RkFind32/marks.h"
#include "RkFind32/pick.h"
#include "RkFind32/slist.h"
#include "RkFind32/hit_tests.h"
