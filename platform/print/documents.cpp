// Documents on printer DCs: where a document's PDF file goes (the output
// file of print-to-file, else "<document name>.pdf" in the port's folder,
// a relative one under the program folder), its pages (a white raster of
// the printable area from StartPage, painted into the file at EndPage and
// freed), the abort procedure asked after every page, and the file put in
// place at EndDoc. AbortDoc, a failure or a DC deleted inside its
// document leaves no file.
#include "../base/platform_internal.h"
#include "../gdi/raster.h"
#include "RkPlatform.h"
#include "print_internal.h"

namespace rk::print {

namespace {

bool isFolderPath(const std::string& path) {
  return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() > 1 && path[1] == ':');
}

std::string underProgramFolder(const std::string& path) {
  return isFolderPath(path) ? path : rk::programFolder() + "/" + path;
}

// The document name as a file name: separators, wild cards and control
// bytes become "_" (double-byte characters are kept whole).
std::string fileNameOf(const char* documentName) {
  std::string name = documentName ? documentName : "";
  for (size_t i = 0; i < name.size(); ++i) {
    auto b = static_cast<unsigned char>(name[i]);
    if (rkIsSjisLead(b) && i + 1 < name.size()) {
      ++i;
      continue;
    }
    if (b < 0x20 || std::string("/\\:*?\"<>|").find(static_cast<char>(b)) != std::string::npos) name[i] = '_';
  }
  if (name.empty() || name == "." || name == "..") name = "document";
  return name + ".pdf";
}

// The engine path of the document's file; empty when its folder cannot be had.
std::string targetPath(const PrinterDevice& p, const DOCINFOA* info) {
  std::string output = info->lpszOutput && *info->lpszOutput ? info->lpszOutput : p.output;
  if (!output.empty() && lstrcmpiA(output.c_str(), p.port.c_str()) != 0) return underProgramFolder(output);
  if (p.port.empty()) return {};
  std::string folder = underProgramFolder(p.port);
  if (GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES) CreateDirectoryA(folder.c_str(), nullptr);
  DWORD attributes = GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  return folder + "/" + fileNameOf(info->lpszDocName);
}

void dropDocument(PrinterDevice& p) {
  p.document.reset();
  p.inDocument = p.inPage = p.abortAsked = false;
}

int jobNumber() {
  static int next = 0;
  return ++next;
}

}  // namespace

PrinterDevice::~PrinterDevice() {
  if (test && inDocument) countTestDocument(*test, 0, 0, 1, 0);
}

}  // namespace rk::print

using namespace rk::print;

RK_PLAT_API int SetAbortProc(HDC dc, ABORTPROC proc) {
  std::shared_ptr<PrinterDevice> p = printerOf(dc);
  if (!p) return SP_ERROR;
  p->abortProc = proc;
  return 1;
}

RK_PLAT_API int StartDocA(HDC dc, const DOCINFOA* info) {
  std::shared_ptr<PrinterDevice> p = printerOf(dc);
  if (!p || !info || p->inDocument) return SP_ERROR;
  if (p->test) {
    countTestDocument(*p->test, 1, 0, 0, 0);
  } else {
    std::string target = targetPath(*p, info);
    std::string native = target.empty() ? std::string() : rk::nativePath(target);
    if (native.empty()) return SP_ERROR;
    p->document = createPdfFile(native);
    if (!p->document) return SP_ERROR;
  }
  p->inDocument = true;
  return jobNumber();
}

RK_PLAT_API int StartPage(HDC dc) {
  std::shared_ptr<PrinterDevice> p = printerOf(dc);
  if (!p || !p->inDocument || p->inPage || !beginPageSurface(dc)) return SP_ERROR;
  p->inPage = true;
  return 1;
}

RK_PLAT_API int EndPage(HDC dc) {
  std::shared_ptr<PrinterDevice> p = printerOf(dc);
  if (!p || !p->inPage) return SP_ERROR;
  p->inPage = false;
  std::shared_ptr<rk::gdi::Raster> page = endPageSurface(dc);
  if (p->test) {
    countTestDocument(*p->test, 0, 0, 0, 1);
  } else {
    const PageGeometry& g = p->page;
    double mmPerPixel = 25.4 / p->settings.dpi;
    if (!page || !p->document ||
        !p->document->addPage(*page, g.paperWidthMm, g.paperHeightMm, g.offsetX * mmPerPixel, g.offsetY * mmPerPixel,
                              p->settings.dpi)) {
      p->abortAsked = true;
      return SP_ERROR;
    }
  }
  if (p->abortProc && !p->abortProc(dc, 0)) p->abortAsked = true;
  return p->abortAsked ? SP_APPABORT : 1;
}

RK_PLAT_API int EndDoc(HDC dc) {
  std::shared_ptr<PrinterDevice> p = printerOf(dc);
  if (!p || !p->inDocument) return SP_ERROR;
  if (p->inPage) EndPage(dc);
  bool ok = !p->abortAsked && (p->test || (p->document && p->document->finish()));
  if (p->test) countTestDocument(*p->test, 0, ok ? 1 : 0, ok ? 0 : 1, 0);
  dropDocument(*p);
  return ok ? 1 : SP_ERROR;
}

RK_PLAT_API int AbortDoc(HDC dc) {
  std::shared_ptr<PrinterDevice> p = printerOf(dc);
  if (!p || !p->inDocument) return SP_ERROR;
  if (p->test) countTestDocument(*p->test, 0, 0, 1, 0);
  endPageSurface(dc);
  dropDocument(*p);
  return 1;
}
