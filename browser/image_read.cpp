// Previews of drawing files: the native files' preview section through the
// drawing-file library, the older generations' previews through their
// library (a Vu2 file keeps its preview in a file beside it), and a preview
// made into the bitmap of a thumbnail button: stretched to the picture
// area, or for the older generations cut out of its centre.
#include <cstring>
#include <string>

#include "RkDB32/bitmaps.h"
#include "RkDocIo.h"
#include "RkFile32/native_file.h"
#include "RkOvFl32.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "browser_images.h"
#include "browser_internal.h"

namespace fileb {

namespace {

constexpr uint32_t kReadDenyWrite = OF_READ | OF_SHARE_DENY_WRITE;

// The preview file of a Vu2 file: the extension of the file name with its
// third character replaced by "I" (A.SY2 gives A.SYI); empty when the name
// has no three-character extension to change.
std::string previewPathOf(const std::string& path) {
  size_t name = nameOffset(path);
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < name || dot + 3 >= path.size()) return {};
  return path.substr(0, dot + 3) + "I";
}

// -1 when the preview was expanded (its loaded field decides), else the
// result of the read.
int readPi3(int32_t file, FilebThumbImage* image, uint16_t warn) {
  HANDLE handle = nullptr;
  if (!sysPi3FileImageLoad(file, &handle)) {
    if (warn) {
      showMessage(kMsgImageReadFailed);
      return 0;
    }
    return 1;
  }
  image->loaded = static_cast<uint32_t>(sysPi3FileImageExpand(handle, image));
  return -1;  // go on to the loaded test
}

int readVu2(const std::string& path, FilebThumbImage* image, uint16_t warn) {
  std::string preview = previewPathOf(path);
  RtlFile file(preview.empty() ? -1 : OpenFile32(preview.c_str(), kReadDenyWrite));
  if (!file.open()) {
    if (warn) {
      showMessage(kMsgNoImageData);
      return 0;
    }
    return 1;
  }
  HANDLE handle = nullptr;
  if (!sysVu2FileImageLoad(preview.c_str(), &handle)) {
    if (warn) {
      showMessage(kMsgImageReadFailed);
      return 0;
    }
    return 1;
  }
  image->loaded = static_cast<uint32_t>(sysVu2FileImageExpand(handle, image));
  return -1;
}

}  // namespace

void freeImage(FilebThumbImage* image) {
  if (image->dibHeader) sysKrnlGlobalFreePtr(image->dibHeader);
  if (image->dibBits) sysKrnlGlobalFreePtr(image->dibBits);
  *image = FilebThumbImage{};
}

bool olderPreviewKind(FileKind kind) {
  return kind == kFileKindPi3 || kind == kFileKindSy3 || kind == kFileKindPr3 || kind == kFileKindVu2 ||
         kind == kFileKindSy2 || kind == kFileKindPr2;
}

HBITMAP thumbnailBitmap(HDC dc, const FilebThumbImage& image, FileKind kind, int areaWidth, int areaHeight) {
  if (!dc || !image.dibHeader || !image.dibBits) return nullptr;
  HBITMAP bitmap = sysGdiSetDib(dc, static_cast<const BITMAPINFO*>(image.dibHeader), image.dibBits);
  if (!bitmap) return nullptr;
  HBITMAP made;
  if (olderPreviewKind(kind)) {
    POINT from{(image.width - areaWidth) / 2, (image.height - areaHeight) / 2};
    made = sysGdiClipBitmap(dc, bitmap, &from, areaWidth, areaHeight, SRCCOPY);
  } else {
    made = sysGdiStretchBitmap(dc, bitmap, areaWidth, areaHeight, SRCCOPY);
  }
  if (!made) sysGdiDeleteBitmap(bitmap);
  return made;
}

}  // namespace fileb

using namespace fileb;

RK_API int sysFilebReadImage(HWND, const char* path, FilebThumbImage* image, uint16_t warn) {
  if (!path || !image) return 0;
  image->loaded = 0;  // whatever comes, the record tells no preview until one is read
  RtlFile file(OpenFile32(path, kReadDenyWrite));
  if (!file.open()) {
    showMessage(kMsgCannotOpenFile);
    return 0;
  }
  int step;
  switch (sysFilebCheckFileExt(path)) {
    case kFileKindPiw:
    case kFileKindSyw:
      image->loaded = static_cast<uint32_t>(sysReadImage(file.get(), &image->dibHeader, &image->dibBits));
      step = -1;
      break;
    case kFileKindPi3:
    case kFileKindSy3:
    case kFileKindPr3:
      image->loaded = 0;
      step = readPi3(file.get(), image, warn);
      break;
    case kFileKindVu2:
    case kFileKindSy2:
    case kFileKindPr2:
      image->loaded = 0;
      file.close();
      step = readVu2(path, image, warn);
      break;
    default:
      if (warn) showMessage(kMsgNoImageData);
      image->loaded = 0;
      return 0;
  }
  if (step >= 0) return step;
  if (!image->loaded && warn == 1) showMessage(kMsgImageReadFailed);
  return image->loaded ? 1 : 0;
}
