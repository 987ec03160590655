// Exports of the clipboard services: the three private formats of the
// embedding protocol, registered at start-up.
#pragma once

#include "RkExport.h"

// Registers "ObjectLink", "OwnerLink" and "Native" and keeps their ids; 1.
RK_API int sysClipbInit(void);
// Releases nothing (the ids stay registered for the process); 1.
RK_API int sysClipbTerm(void);
