// Catalogue texts lent to the other libraries, and messages on the kernel's
// status line by catalogue id or as ready text.
#include "RkSrvc32/messages.h"
#include "RkSys32.h"
#include "RkTypes.h"
#include "catalogue.h"

RK_API int sysMsgLoadStringResource(uint16_t id, char* buffer, int size) {
  return msg::loadCatalogueText(id, buffer, size);
}

RK_API int sysMsgOutputStatusFromId(uint16_t messageId) {
  char text[kRkPathSize];  // at most 259 bytes of the text
  if (msg::loadCatalogueText(messageId, text, sizeof text) <= 0) return 0;
  return sysKrnlOutputStatusMessage(text);
}

RK_API int tvsMsgOutputStatusFromString(const char* text) { return sysKrnlOutputStatusMessage(text); }
