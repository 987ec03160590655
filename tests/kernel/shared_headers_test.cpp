// Compiles every shared header of include/ in one translation unit of the
// tests, so that each stays self-contained and warning-free even before a
// library includes it. The layout checks themselves stand in the headers.
#include "RkFlBr32.h"
#include "RkKinds.h"
#include "RkLimits.h"
#include "RkMsgId.h"
#include "RkRecords.h"
#include "RkSys32.h"
#include "RkTypes.h"

static_assert(sizeof(PropDataRec::name) == kRkPropNameSize && sizeof(PropDataRec::value) == kRkPropValueSize);
static_assert(sizeof(PaperScaleRow::text) > kRkPaperScaleTextMax);
static_assert(kRkEmptyExtBox.minX > kRkEmptyExtBox.maxX && kRkEmptyExtBox.minY > kRkEmptyExtBox.maxY);
