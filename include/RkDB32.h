// Exports of the drawing database RkDB32: one header per piece, gathered here.
#pragma once

#include "RkDB32/access.h"
#include "RkDB32/blank_filter.h"
#include "RkDB32/default_styles.h"
#include "RkDB32/dimension.h"
#include "RkDB32/drawings.h"
#include "RkDB32/entity.h"
#include "RkDB32/environment.h"
#include "RkDB32/extbox.h"
#include "RkDB32/handles.h"
#include "RkDB32/put.h"
#include "RkDB32/render.h"
#include "RkDB32/settings.h"
#include "RkDB32/settings_files.h"
#include "RkDB32/store.h"
#include "RkDB32/undo.h"
#include "RkDB32/value_text.h"
