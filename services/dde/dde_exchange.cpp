// The exports of the worksheet exchange: the conversation a drawing is
// bound to (or the one the channel dialog names), the write, read and
// compare with the wait cursor and the frame disabled, and the advise
// loop that reads every change of the worksheet back into the drawing.
#include "RkSys32.h"
#include "dde_exchange.h"

namespace dde {

namespace {

constexpr int kWaitCursor = 2;

DdeConversation* boundTo(DrawingId drawing) {
  if (!drawing) return nullptr;
  for (DdeConversation* c = state().conversations.first; c; c = c->next) {
    if (usable(c) && c->drawing == drawing) return c;
  }
  return nullptr;
}

// The conversation of an exchange and whether the drawing follows the
// worksheet; null when the user cancelled or it cannot connect.
DdeConversation* channelFor(DrawingId drawing, HWND owner, bool* update) {
  if (DdeConversation* c = boundTo(drawing)) {
    *update = (c->flags & kConvAdvising) != 0;
    return c;
  }
  if (ddeChannelDialog(owner, kDialogChannel) != IDOK) return nullptr;
  DdeConversation* c = defaultChannel();
  *update = (state().defaults.flags & kAutoUpdate) != 0;
  return c;
}

// The wait cursor and the frame disabled for as long as an exchange runs;
// the conversation kept meanwhile.
class Exchange {
 public:
  explicit Exchange(DdeConversation* c) : c_(c), id_(c->id), frame_(sysKrnlGetTopWindow()) {
    hold(c_);
    ++state().exchanging;
    cursor_ = sysKrnlChangeCursor(kWaitCursor);
    if (frame_) EnableWindow(frame_, FALSE);
  }
  ~Exchange() {
    if (frame_) EnableWindow(frame_, TRUE);
    sysKrnlChangeCursor(cursor_);
    --state().exchanging;
    release(c_);
  }
  // The conversation when it is still usable.
  DdeConversation* live() const {
    DdeConversation* c = conversationById(id_);
    return c == c_ && usable(c) ? c : nullptr;
  }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

 private:
  DdeConversation* c_;
  uint16_t id_;
  HWND frame_;
  int cursor_ = 0;
};

void stopAdvising(DdeConversation* c) {
  if ((c->flags & kConvAdvising) && c->item) ddeAdviseStop(c, c->item);
}

int ddeOnSheetChanged(uint16_t id, const char* item);

// The notification set and, with the update setting, the warm advise
// loop started on the conversation's item.
void follow(DdeConversation* c, bool update) {
  c->notify = ddeOnSheetChanged;
  if (update && c->item) ddeAdviseStart(c, c->item, true);
}

int ddeOnSheetChanged(uint16_t id, const char*) {
  DdeConversation* c = conversationById(id);
  if (!usable(c) || !c->drawing) return 0;
  Exchange run(c);
  stopAdvising(c);
  ddeReadDrawing(c, c->startRow, c->startColumn);
  if (DdeConversation* live = run.live()) follow(live, true);
  return 1;
}

using Step = int (*)(DdeConversation*, int, int);

// The read or the compare on the drawing's conversation.
uint16_t readOrCompare(DrawingId drawing, uint16_t row, uint16_t column, Step step) {
  bool update = false;
  DdeConversation* c = channelFor(drawing, sysKrnlGetTopWindow(), &update);
  if (!c) return 0;
  Exchange run(c);
  if (!c->drawing) c->drawing = drawing;
  c->startRow = row;
  c->startColumn = column;
  stopAdvising(c);
  int count = run.live() ? step(c, row, column) : 0;
  if (DdeConversation* live = run.live()) follow(live, update);
  return static_cast<uint16_t>(count);
}

}  // namespace

}  // namespace dde

using namespace dde;

RK_API uint16_t tvsDdePokeDb(DrawingId id, uint16_t row, uint16_t column) {
  bool update = false;
  DdeConversation* c = channelFor(id, sysDlgGetParentWindow(), &update);
  if (!c) return 0;
  Exchange run(c);
  c->drawing = id;
  c->startRow = row;
  c->startColumn = column;
  stopAdvising(c);
  int rows = run.live() ? ddePokeDrawing(c, id, row, column) : 0;
  if (DdeConversation* live = run.live()) follow(live, update);
  return static_cast<uint16_t>(rows);
}

RK_API uint16_t tvsDdeReadDb(DrawingId id, uint16_t row, uint16_t column) {
  return readOrCompare(id, row, column, ddeReadDrawing);
}

RK_API uint16_t tvsDdeEvalDb(DrawingId id, uint16_t row, uint16_t column) {
  return readOrCompare(id, row, column, ddeEvalDrawing);
}

RK_API uint16_t tvsDdeFindDb(DrawingId id) {
  DdeConversation* c = boundTo(id);
  return c ? c->id : 0;
}

RK_API DrawingId tvsDdeTermDb(DrawingId id) {
  DdeConversation* c = boundTo(id);
  if (!c) return 0;
  ddeClose(c, true);
  return id;
}
