// Exports of the macro library RkMac32: one header per area, gathered here.
#pragma once

#include "RkMac32/macro_command.h"
#include "RkMac32/script_handles.h"
#include "RkMac32/script_values.h"
#include "RkMac32/value_interface.h"
