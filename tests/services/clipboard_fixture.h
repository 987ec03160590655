// Shared by the clipboard tests: the document manager, the graphics, the
// clipboard formats and the file browser started; one untitled drawing
// with its shown window; blocks put on the platform's clipboard; the
// drawing's live entities read back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkFlBr32.h"
#include "RkSrvc32.h"
#include "RkWinGdi.h"
#include "RkWinUser.h"
#include "services_fixture.h"
#include "wmf_bytes.h"

namespace srvctest {

class ClipboardTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    ASSERT_EQ(sysGdiGraphicInitialize(frame_), 1);
    ASSERT_EQ(sysClipbInit(), 1);
    ASSERT_EQ(sysFilebInitialize(), 1);
    DocIoInfo info = loadInfo();
    ASSERT_EQ(sysOleDocumentCreate(0, "", &info), 1);
    id_ = onlyDrawing();
    ASSERT_NE(id_, 0);
    window_ = firstWindow(id_);
    ASSERT_NE(window_, nullptr);
  }

  // Replaces the clipboard's contents with the blocks, format by format.
  static void putOnClipboard(const std::vector<std::pair<UINT, HANDLE>>& blocks) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    for (const auto& [format, data] : blocks) ASSERT_NE(SetClipboardData(format, data), nullptr);
    CloseClipboard();
  }
  static HGLOBAL block(const void* bytes, size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, size);
    void* p = GlobalLock(h);
    std::memcpy(p, bytes, size);
    GlobalUnlock(h);
    return h;
  }
  static HGLOBAL textBlock(const std::string& text) { return block(text.c_str(), text.size() + 1); }
  static HGLOBAL pictureBlock(const std::vector<uint8_t>& wmf, LONG mode, LONG width, LONG height) {
    METAFILEPICT picture{mode, width, height, SetMetaFileBitsEx(static_cast<UINT>(wmf.size()), wmf.data())};
    return block(&picture, sizeof picture);
  }

  // The drawing point of a pixel of the window.
  Vector pointOf(POINT pixel) const {
    Vector v{};
    EXPECT_TRUE(tvsWndConvDevToLog(window_, pixel, &v));
    return v;
  }
  POINT pixelOf(const Vector& v) const {
    POINT p{};
    EXPECT_TRUE(tvsWndConvLogToDev(window_, &v, &p));
    return p;
  }

  std::vector<EntRecord*> live() const {
    std::vector<EntRecord*> out;
    DbCtrl* db = sysDbGetCtrlPtr(id_);
    for (EntRecord* e = db && db->entities.lastUsed ? db->entities.first : nullptr; e; e = e->next) {
      if (!(e->flags & kEntFlagErased)) out.push_back(e);
      if (e == db->entities.lastUsed) break;
    }
    return out;
  }
  static EntParam paramOf(EntRecord* e) {
    EntParam p{};
    EXPECT_EQ(sysDbGetEntParam(e, &p), 1);
    return p;
  }
  // The live entities' kinds in list order.
  std::vector<uint32_t> kinds() const {
    std::vector<uint32_t> out;
    for (EntRecord* e : live()) out.push_back(e->kind);
    return out;
  }

  DrawingId id_ = 0;
  DrawWindowRecord* window_ = nullptr;
};

}  // namespace srvctest
