// Exports of the geometry kernel RkEnti32: one header per piece, gathered here.
#pragma once

#include "RkEnti32/approx.h"
#include "RkEnti32/char_codes.h"
#include "RkEnti32/circles.h"
#include "RkEnti32/construct.h"
#include "RkEnti32/cross.h"
#include "RkEnti32/dimension_geometry.h"
#include "RkEnti32/edits.h"
#include "RkEnti32/envelope.h"
#include "RkEnti32/feet.h"
#include "RkEnti32/figure.h"
#include "RkEnti32/param.h"
#include "RkEnti32/property.h"
#include "RkEnti32/region.h"
#include "RkEnti32/snap.h"
#include "RkEnti32/vector.h"
