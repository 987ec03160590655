// How a module's sources give it resources: strings, dialog templates,
// bitmaps, icons, cursors and accelerator tables are made in the sources
// (texts in code page 932 through rkSjis) and registered under the module's
// handle, usually from the module's load-time initialiser; FindResourceA,
// LoadStringA, CreateDialogParamA and the other loaders read them there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "RkWin.h"

// The module (the program or a shared library) whose code or data holds
// the address: the same handle LoadLibraryA gives for that library, null
// when the address belongs to none.
RK_PLAT_API HMODULE rkModuleFromAddress(const void* address);

namespace rk::res {

// Stores a resource of the module under its type (an RT_ value or a name)
// and name (MAKEINTRESOURCEA(id) or a name), replacing one stored before.
// The bytes are copied. False for a null module or type or name.
RK_PLAT_API_CPP bool add(HMODULE module, const char* type, const char* name, std::vector<uint8_t> bytes);
// A string of the module's string table (code page 932).
RK_PLAT_API_CPP bool addString(HMODULE module, UINT id, std::string_view text);
// Drops every resource of the module (its unload-time finaliser calls it).
RK_PLAT_API_CPP void removeModule(HMODULE module);

// A packed DIB of 24 bits per pixel drawn as text: one string per row, top
// row first, each byte a key of `colours` (unknown keys are white).
struct PictureColour {
  char key;         // the byte standing for the colour
  COLORREF colour;  // RGB()
};
RK_PLAT_API_CPP std::vector<uint8_t> dibFromPicture(const std::vector<std::string>& rows,
                                                    const std::vector<PictureColour>& colours);
// A packed DIB of one colour.
RK_PLAT_API_CPP std::vector<uint8_t> solidDib(int width, int height, COLORREF colour);
// The accelerator resource of the entries (8 bytes each, the last marked).
RK_PLAT_API_CPP std::vector<uint8_t> acceleratorTable(const std::vector<ACCEL>& entries);

// Builds a plain DLGTEMPLATE in template units. Texts are code page 932 and
// are stored as UTF-16; the control classes Button, Edit, Static, ListBox,
// ScrollBar and ComboBox are written as their ordinals, others by name.
// Controls are visible child windows (WS_CHILD | WS_VISIBLE are added).
class RK_PLAT_API_CPP DialogTemplate {
 public:
  DialogTemplate(DWORD style, int x, int y, int cx, int cy, std::string_view caption);
  DialogTemplate& exStyle(DWORD exStyle);
  DialogTemplate& windowClass(std::string_view className);
  DialogTemplate& font(WORD pointSize, std::string_view face);  // sets DS_SETFONT
  DialogTemplate& control(std::string_view className, std::string_view text, int id, DWORD style, int x, int y,
                          int cx, int cy, DWORD exStyle = 0);
  std::vector<uint8_t> bytes() const;

 private:
  struct Item {
    std::string className;
    std::string text;
    int id;
    DWORD style;
    DWORD exStyle;
    int x, y, cx, cy;
  };
  DWORD style_;
  DWORD exStyle_ = 0;
  int x_, y_, cx_, cy_;
  std::string caption_;
  std::string className_;
  WORD pointSize_ = 0;
  std::string face_;
  std::vector<Item> items_;
};

}  // namespace rk::res
