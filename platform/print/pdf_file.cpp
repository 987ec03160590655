// The PDF file of a document, written with cairo: a hidden temporary file
// in the target's folder gets one page per page, each the page's raster as
// one image (nearest-pixel filter, so the pixels stay as drawn) on a page
// of the paper's size; finishing links it in under the target's name, or
// the first free "name (n)" beside it, never over a file.
#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "../gdi/raster.h"
#include "print_internal.h"

namespace rk::print {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr int kMaxNumbered = 9999;

cairo_status_t writeAll(void* closure, const unsigned char* data, unsigned int length) {
  int fd = *static_cast<int*>(closure);
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return CAIRO_STATUS_WRITE_ERROR;
    data += n;
    length -= static_cast<unsigned int>(n);
  }
  return CAIRO_STATUS_SUCCESS;
}

// The raster's pixels (0x00BBGGRR) as a cairo image (0x00RRGGBB words).
cairo_surface_t* imageOf(const rk::gdi::Raster& raster) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, raster.width(), raster.height());
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) return image;
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < raster.height(); ++y) {
    const uint32_t* from = raster.row(y);
    auto* to = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
    for (int x = 0; x < raster.width(); ++x) {
      uint32_t c = from[x];
      to[x] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
  }
  cairo_surface_mark_dirty(image);
  return image;
}

std::string numbered(const std::string& target, int n) {
  size_t slash = target.find_last_of('/');
  size_t dot = target.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = target.size();
  return target.substr(0, dot) + " (" + std::to_string(n) + ")" + target.substr(dot);
}

class CairoPdfFile : public PdfFile {
 public:
  CairoPdfFile(std::string target, std::string temp, int fd) : target_(std::move(target)), temp_(std::move(temp)), fd_(fd) {}
  ~CairoPdfFile() override {
    if (surface_) cairo_surface_destroy(surface_);
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
  }
  CairoPdfFile(const CairoPdfFile&) = delete;
  CairoPdfFile& operator=(const CairoPdfFile&) = delete;

  bool addPage(const rk::gdi::Raster& raster, double paperWidthMm, double paperHeightMm, double offsetXMm,
               double offsetYMm, int dpi) override {
    double width = paperWidthMm * kPointsPerMm, height = paperHeightMm * kPointsPerMm;
    if (!surface_) {
      surface_ = cairo_pdf_surface_create_for_stream(writeAll, &fd_, width, height);
    } else {
      cairo_pdf_surface_set_size(surface_, width, height);
    }
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return false;
    cairo_surface_t* image = imageOf(raster);
    cairo_t* cr = cairo_create(surface_);
    cairo_translate(cr, offsetXMm * kPointsPerMm, offsetYMm * kPointsPerMm);
    double scale = 72.0 / dpi;
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_show_page(cr);
    bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    return ok && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
  }

  bool finish() override {
    if (!surface_) {  // a document without pages: one empty page of nothing
      surface_ = cairo_pdf_surface_create_for_stream(writeAll, &fd_, 1, 1);
    }
    cairo_surface_finish(surface_);
    bool ok = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    ok = ok && ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    return ok && linkIntoPlace();
  }

 private:
  bool linkIntoPlace() {
    for (int n = 1; n <= kMaxNumbered; ++n) {
      std::string name = n == 1 ? target_ : numbered(target_, n);
      if (::link(temp_.c_str(), name.c_str()) == 0) return true;  // never replaces an existing file
      if (errno != EEXIST) return false;
    }
    return false;
  }

  std::string target_;
  std::string temp_;
  int fd_;
  cairo_surface_t* surface_ = nullptr;
};

}  // namespace

std::unique_ptr<PdfFile> createPdfFile(const std::string& nativeTarget) {
  size_t slash = nativeTarget.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string(".") : nativeTarget.substr(0, slash);
  std::string pattern = folder + "/.printing-XXXXXX";
  std::string temp = pattern;
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return nullptr;
  mode_t mask = ::umask(0);  // the finished file gets the usual permissions, not the temporary's
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  return std::make_unique<CairoPdfFile>(nativeTarget, temp, fd);
}

}  // namespace rk::print
