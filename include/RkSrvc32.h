// Exports of the messages and document services RkSrvc32: one header per
// piece, gathered here.
#pragma once

#include "RkSrvc32/client_objects.h"
#include "RkSrvc32/clipboard.h"
#include "RkSrvc32/dde.h"
#include "RkSrvc32/document.h"
#include "RkSrvc32/messages.h"
#include "RkSrvc32/object_server.h"
#include "RkSrvc32/output.h"
