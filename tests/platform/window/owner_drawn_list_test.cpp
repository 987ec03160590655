// List boxes that draw their items through their parent: the line height
// asked once at creation, and one draw request per visible item with its
// data, its rectangle and whether it is selected or has the focus.
#include <string>
#include <vector>

#include "window_fixture.h"

namespace {

using wintest::WindowTest;

// Copies the fields out of DRAWITEMSTRUCT, because that structure belongs to the sender and need
// not outlive the message.
struct Drawn {
  UINT item;
  ULONG_PTR data;
  UINT state;
  RECT rect;
};

std::vector<UINT> g_measured;
std::vector<Drawn> g_drawn;

// Answers as an owner would but draws nothing: the height 21 goes back to the list box through the
// structure, and each draw request is only recorded.
LRESULT parentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MEASUREITEM) {
    auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    g_measured.push_back(m->CtlID);
    m->itemHeight = 21;
    return TRUE;
  }
  if (message == WM_DRAWITEM) {
    auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    g_drawn.push_back({d->itemID, d->itemData, d->itemState, d->rcItem});
    return TRUE;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

class OwnerDrawnListTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Both lists are global, since the window procedure has no test object, and would otherwise
    // keep the entries of earlier tests.
    g_measured.clear();
    g_drawn.clear();
    WNDCLASSA c{};
    c.lpfnWndProc = parentProc;
    c.lpszClassName = "OwnerDrawParent";
    RegisterClassA(&c);
    parent_ = CreateWindowExA(0, "OwnerDrawParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr,
                              nullptr, nullptr);
  }
  // With LBS_OWNERDRAWFIXED all lines share one height, so one measurement is enough.
  // LBS_HASSTRINGS is not set, so LB_ADDSTRING stores the pointer it is given as the item's data
  // instead of copying a string.
  HWND list(DWORD style) {
    return CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | style, 0, 0, 200, 50, parent_,
                           reinterpret_cast<HMENU>(77), nullptr, nullptr);
  }
  // UpdateWindow sends WM_PAINT directly, without the queue, so g_drawn holds exactly this
  // painting when the method returns.
  void paint(HWND box) {
    g_drawn.clear();
    InvalidateRect(box, nullptr, TRUE);
    UpdateWindow(box);
  }
  HWND parent_ = nullptr;
};

TEST_F(OwnerDrawnListTest, TheParentMeasuresOnceAndDrawsEachVisibleItem) {
  HWND box = list(LBS_EXTENDEDSEL);
  // The box asked during its creation, before it had any items, and named itself by its control
  // id.
  EXPECT_EQ(g_measured, std::vector<UINT>{77});
  EXPECT_EQ(SendMessageA(box, LB_GETITEMHEIGHT, 0, 0), 21);
  static int records[4] = {10, 20, 30, 40};
  for (int& r : records) SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(SendMessageA(box, LB_GETITEMDATA, 2, 0), reinterpret_cast<LRESULT>(&records[2]));
  SendMessageA(box, LB_SETSEL, TRUE, 1);
  paint(box);
  // Lines start at 0, 21 and 42. The third is cut off at 50 but still drawn; the fourth would
  // start at 63, outside the box.
  ASSERT_EQ(g_drawn.size(), 3u) << "a box 50 pixels high shows three lines of 21";
  for (UINT i = 0; i < 3; ++i) {
    EXPECT_EQ(g_drawn[i].item, i);
    EXPECT_EQ(g_drawn[i].data, reinterpret_cast<ULONG_PTR>(&records[i]));
    EXPECT_EQ(g_drawn[i].rect.top, static_cast<LONG>(21 * i));
    EXPECT_EQ(g_drawn[i].rect.bottom - g_drawn[i].rect.top, 21);
    EXPECT_EQ((g_drawn[i].state & ODS_SELECTED) != 0, i == 1) << i;
  }
  SendMessageA(box, LB_SETTOPINDEX, 2, 0);
  paint(box);
  // With item 2 on top only items 2 and 3 remain to be drawn, and the rectangles count from the
  // new top line.
  ASSERT_EQ(g_drawn.size(), 2u);
  EXPECT_EQ(g_drawn[0].item, 2u);
  EXPECT_EQ(g_drawn[0].rect.top, 0);
}

TEST_F(OwnerDrawnListTest, AnEmptyFocusedBoxDrawsItsFocusOnly) {
  HWND box = list(0);
  SetFocus(box);
  paint(box);
  ASSERT_EQ(g_drawn.size(), 1u);
  // With no items there is still one request, whose item number -1 tells the parent that only the
  // focus is to be shown.
  EXPECT_EQ(g_drawn[0].item, static_cast<UINT>(-1));
  EXPECT_TRUE(g_drawn[0].state & ODS_FOCUS);
}

}  // namespace
