// What the image view and the image list share: releasing a preview, and a
// preview made into the bitmap of a thumbnail button.
#pragma once

#include "RkFlBr32.h"
#include "RkWin.h"

namespace fileb {

// Frees both DIB blocks and clears the record.
void freeImage(FilebThumbImage* image);
// True for the kinds whose previews are shown uncut and unscaled (centre).
bool olderPreviewKind(FileKind kind);
// The preview as a bitmap of the picture area: stretched for the native
// kinds, the centre cut out for the older ones; null without a DIB or when
// the conversion fails.
HBITMAP thumbnailBitmap(HDC dc, const FilebThumbImage& image, FileKind kind, int areaWidth, int areaHeight);

}  // namespace fileb
