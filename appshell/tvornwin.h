// The classes of the application program TVornWin: the application over
// the later generation's command library, its document with the document
// table, the application automation object with the application table, and
// the about box and picture window. Each automation object and document
// holds the application lock for its lifetime.
#pragma once

#include <cstdint>

#include "RkAutomation.h"
#include "TVornCmd.h"
#include "TvornDX.h"

namespace shell {

constexpr UINT kAboutDialogId = 6000;
constexpr UINT kPictureDialogId = 6201;
constexpr int kPictureButtonId = 7459;
constexpr UINT kPictureBitmapId = 4000;
constexpr UINT kMsgSocketStartFailed = 11100;
constexpr const char* kAppProgId = "TVornWin.Application";
constexpr const char* kAppClassId = "{6B2E91C4-0D57-4A38-9F1E-52C7A0D4E813}";
constexpr const char* kDocProgId = "TVornWin.Document";
constexpr const char* kDocClassId = "{A7D3F05B-2C64-4E91-B8D2-9E1F6C3A5074}";

// Bits of the message attribute word.
constexpr uint32_t kMsgStatusLine = 1u << 24;
constexpr uint32_t kMsgPrompt = 1u << 25;
constexpr uint32_t kMsgCommandNames = (1u << 26) | (1u << 27);

// The module that holds the program's code and resources.
HMODULE programModule();
// Registers the program's resources under its module (once).
void registerResources();
// Paints the picture bitmap scaled to the owner-drawn button's item.
void paintPicture(const DRAWITEMSTRUCT& item);

}  // namespace shell

class CTVornWinApp : public CVokApp {
 public:
  BOOL InitInstance() override;
  int ExitInstance() override;
  std::unique_ptr<CVokDocTemplate> CreateDocTemplate(UINT resourceId) override;
  HWND CreatePictureWindow(HWND parent) override;
  bool OnCommand(UINT id) override;
  // Shows the about box (modal); the button that ended it.
  INT_PTR OnAppAbout();

 private:
  bool socketsStarted_ = false;
};

class CTVornWinDoc : public CVokDoc {
 public:
  CTVornWinDoc();
  ~CTVornWinDoc() override;
  rk::automation::Table dispatchTable() const override;

  // Members of the document table that need more than one line.
  RkDispatch* WorkDB();
  RkDispatch* DB();
  int32_t cmdAppendWorkDB(int32_t mode, double x, double y, const char* path);
  int16_t OpGetPointAs(uint32_t mode, double* x, double* y);
  int16_t OpSelCrossEx(int16_t mode, double* x, double* y);
  int16_t SetPointMode(int16_t mode);
  int16_t ViewZoomAll(int16_t view, BOOL redraw);
  int16_t ViewZoomRect(int16_t view, const tagDVT2D& c1, const tagDVT2D& c2, BOOL redraw);
  int16_t SetEnvPscale(double scale);
  // The mode word of an interactive operation: its own ORed with both attribute words.
  static uint32_t modeWord(uint32_t own);

 private:
  CTvBaseX* workObject_ = nullptr;  // one reference, or null
  CTvBaseX* drawingObject_ = nullptr;
};

class CTvornWinAppObj : public RkDispatch {
 public:
  CTvornWinAppObj();
  ~CTvornWinAppObj() override;
  rk::automation::Table dispatchTable() const override;
};
