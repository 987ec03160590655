// Exports of the message boxes of RkSrvc32 that other libraries call by
// message id (the catalogue text of the id in a box captioned by the
// catalogue text of the caption id) or with a ready text, answered with
// the button pressed; and the catalogue's texts themselves.
#pragma once

#include <cstdint>

#include "RkExport.h"

// The button pressed (1..7); 0 when the message or caption has no text.
RK_API int sysMsgIdBoxGetAnswer(uint16_t messageId, uint16_t captionId, uint16_t style);
// The catalogue text of the id (cut to the buffer); its length, 0 for none.
RK_API int sysMsgLoadStringResource(uint16_t id, char* buffer, int size);
// The same box for a ready text; the help id is kept as its help context.
// 0 for an empty text.
RK_API int tvsMsgStringBoxGetAnswer(const char* text, uint16_t captionId, uint16_t style, uint16_t helpId);
