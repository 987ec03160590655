// Exports of the message boxes of RkSrvc32 that other libraries call by
// message id (the catalogue text of the id in a box captioned by the
// catalogue text of the caption id) or with a ready text, answered with
// the button pressed; the status line; and the catalogue's texts themselves.
#pragma once

#include <cstdint>

#include "RkExport.h"

// The button pressed (1..7); 0 when the message or caption has no text.
RK_API int sysMsgIdBoxGetAnswer(uint16_t messageId, uint16_t captionId, uint16_t style);
// The same box for a ready text; the template id names the catalogue text
// it was formatted from and changes nothing. 0 for an empty text.
RK_API int tvsMsgStringBoxGetAnswer(const char* text, uint16_t captionId, uint16_t style, uint16_t templateId);
// Nonzero: unattended, every box answers by its style without being shown.
// Returns the switch.
RK_API int sysMsgSetDiapNoDialog(uint8_t on);
// The catalogue text of the id (cut to the buffer); its length, 0 for none.
RK_API int sysMsgLoadStringResource(uint16_t id, char* buffer, int size);
// Catalogue text or ready text on the kernel's status line; 0 for an id
// without text.
RK_API int sysMsgOutputStatusFromId(uint16_t messageId);
RK_API int tvsMsgOutputStatusFromString(const char* text);
