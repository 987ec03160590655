// Exports of the geometry kernel RkEnti32: one header per piece, gathered here.
#pragma once

#include "RkEnti32/char_codes.h"
#include "RkEnti32/param.h"
#include "RkEnti32/vector.h"
