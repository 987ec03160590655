// Exports of the message boxes of RkSrvc32 that other libraries call by
// message id: the catalogue text of the id in a box captioned by the
// catalogue text of the caption id, answered with the button pressed.
#pragma once

#include <cstdint>

#include "RkExport.h"

// The button pressed (1..7); 0 when the message or caption has no text.
RK_API int sysMsgIdBoxGetAnswer(uint16_t messageId, uint16_t captionId, uint16_t style);
