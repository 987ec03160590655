// The Edit control: a code page 932 text with a selection that never
// splits a double-byte character, the text limit, the modified flag, one
// level of undo, typing (double-byte characters arrive as two WM_CHARs),
// caret keys, and the EN_ notifications. A password edit (ES_PASSWORD)
// stands for its characters with its password character; no edit copies or
// cuts its text to the clipboard. Lines of multi-line edits end in
// CR LF; without ES_AUTOHSCROLL they also wrap at the client width where
// the word-break procedure (or, without one, the last blank) says.
#include <algorithm>
#include <cstring>

#include "../gdi/gdi_internal.h"
#include "RkPlatform.h"
#include "window_internal.h"

namespace rk::win {

namespace {

// Limits count bytes, so a double-byte character uses up two.
constexpr size_t kDefaultLimit = 30000;
// Stands in for a limit of 0 in EM_LIMITTEXT, which asks for the largest one.
constexpr size_t kLargestLimit = 0x7FFFFFFE;

// Positions are byte offsets into the text, which is kept in the Window and not here. The
// selection is empty when anchor equals caret, and the caret may lie before the anchor.
struct EditData : Extension {
  size_t anchor = 0;  // the fixed end of the selection
  size_t caret = 0;   // the moving end
  size_t limit = kDefaultLimit;
  bool modified = false;
  int pendingLead = -1;  // a lead byte waiting for its trail
  EDITWORDBREAKPROCA wordBreak = nullptr;
  HFONT font = nullptr;
  // The whole earlier text, not a difference. undo swaps it with the current one.
  std::string undoText;
  size_t undoCaret = 0;
  bool canUndo = false;
  char passwordChar = 0;  // what a password edit shows for each character; 0 shows the text
};

EditData* data(HWND hwnd) { return ensureExtension<EditData>(hwnd); }

// A reference to the window's own text, so writing through it changes the control at once without
// notifying. The window must exist, and the reference must not outlive it.
std::string& textOf(HWND hwnd) { return find(hwnd)->text; }
bool multiLine(HWND hwnd) { return find(hwnd)->style & ES_MULTILINE; }

size_t selStart(const EditData& d) { return std::min(d.anchor, d.caret); }
size_t selEnd(const EditData& d) { return std::max(d.anchor, d.caret); }

// A position moved back to the start of the character it falls in.
size_t snap(const std::string& text, size_t pos) {
  pos = std::min(pos, text.size());
  // A position at the very end splits nothing and is left alone. In a text of one single-byte and
  // one double-byte character, position 2 falls on the trail byte and moves back to 1.
  if (pos > 0 && pos < text.size() && rkSjisIsTrailAt(text.c_str(), pos)) --pos;
  return pos;
}

// Steps over a double-byte character or a CR LF pair as one unit, so the caret never stops inside
// either. In "ab\r\n" position 4 goes back to 2.
size_t previousChar(const std::string& text, size_t pos) {
  if (pos == 0) return 0;
  size_t p = pos - 1;
  if (p > 0 && rkSjisIsTrailAt(text.c_str(), p)) --p;
  if (p > 0 && text[p] == '\n' && text[p - 1] == '\r') --p;
  return p;
}

// pos must be at the start of a character, since a trail byte can have the value of a lead byte. A
// lead byte that ends the text has no partner and counts as one byte.
size_t nextChar(const std::string& text, size_t pos) {
  if (pos >= text.size()) return text.size();
  if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') return pos + 2;
  if (rkIsSjisLead(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()) return pos + 2;
  return pos + 1;
}

void notify(HWND hwnd, UINT code) { notifyParent(hwnd, code); }

// Runs the parent's handlers, so the text and selection have to be in their final state before the
// call.
void changed(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
  notify(hwnd, EN_UPDATE);
  notify(hwnd, EN_CHANGE);
}

// Must run before the text is altered. There is one level, so this overwrites what an earlier edit
// remembered.
void rememberUndo(HWND hwnd, EditData& d) {
  d.undoText = textOf(hwnd);
  d.undoCaret = d.caret;
  d.canUndo = true;
}

// Applies ES_UPPERCASE or ES_LOWERCASE to ASCII letters; "a" is 97 and becomes 65, "A". Typed
// single bytes come through here, text from EM_REPLACESEL does not.
std::string transformTyped(HWND hwnd, std::string_view text) {
  DWORD style = find(hwnd)->style;
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    if (rkIsSjisLead(static_cast<unsigned char>(out[i])) && i + 1 < out.size()) {
      // The trail byte is skipped as well, because it may have the value of an ASCII letter and
      // changing it would make another character.
      ++i;
      continue;
    }
    if ((style & ES_UPPERCASE) && out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 32);
    if ((style & ES_LOWERCASE) && out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] + 32);
  }
  return out;
}

// Replaces the selection within the limit; the bytes that went in.
size_t replaceSelection(HWND hwnd, EditData& d, std::string_view insert, bool notifyChange) {
  std::string& text = textOf(hwnd);
  size_t start = selStart(d), end = selEnd(d);
  // Replaced bytes free their space: with a limit of 10, a text of 9 and 2 selected, 7 are kept
  // and 3 may go in. The test on the next line keeps the subtraction from wrapping when the limit
  // was lowered below the present length.
  size_t kept = text.size() - (end - start);
  size_t room = d.limit > kept ? d.limit - kept : 0;
  size_t take = insert.size() <= room ? insert.size() : rkSjisCutLength(insert.data(), insert.size(), room);
  // Nothing would go in or out, so the undo text and the modified flag are left as they are.
  // EN_MAXTEXT is sent if there was text to insert. With a selection the code goes on even when no
  // byte fits, and the selection is deleted.
  if (take == 0 && start == end) {
    if (!insert.empty()) notify(hwnd, EN_MAXTEXT);
    return 0;
  }
  rememberUndo(hwnd, d);
  text.replace(start, end - start, insert.substr(0, take));
  d.anchor = d.caret = start + take;
  d.modified = true;
  if (notifyChange) changed(hwnd);
  if (take < insert.size()) notify(hwnd, EN_MAXTEXT);
  return take;
}

// A start of -1 drops the selection at the caret, and a negative end means the end of the text, so
// 0, -1 selects everything. start becomes the anchor and end the caret without sorting, and both
// are snapped to character starts.
void setSelection(HWND hwnd, EditData& d, long start, long end) {
  const std::string& text = textOf(hwnd);
  if (start == -1) {
    d.anchor = d.caret;
    return;
  }
  size_t s = start < 0 ? 0 : static_cast<size_t>(start);
  size_t e = end < 0 ? text.size() : static_cast<size_t>(end);
  d.anchor = snap(text, s);
  d.caret = snap(text, e);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Without a selection, one end is moved over the neighbouring character and the result is deleted
// as a selection, so Backspace takes a CR LF or a double-byte character whole. At the edge of the
// text the ends stay equal and nothing is sent. Callers test ES_READONLY first.
void deleteAt(HWND hwnd, EditData& d, bool backwards) {
  const std::string& text = textOf(hwnd);
  if (d.anchor == d.caret) {
    if (backwards) {
      d.anchor = previousChar(text, d.caret);
    } else {
      d.caret = nextChar(text, d.caret);
    }
    if (d.anchor == d.caret) return;
  }
  replaceSelection(hwnd, d, {}, true);
}

void typeByte(HWND hwnd, EditData& d, unsigned char c) {
  DWORD style = find(hwnd)->style;
  if (style & ES_READONLY) return;
  // This has to come before the other tests, because a trail byte may look like a letter or
  // another lead byte. Both bytes go in with one call, so the limit, the undo text and the
  // notifications treat them as one character. ES_NUMBER drops the pair.
  if (d.pendingLead >= 0) {
    char pair[2] = {static_cast<char>(d.pendingLead), static_cast<char>(c)};
    d.pendingLead = -1;
    if (!(style & ES_NUMBER)) replaceSelection(hwnd, d, std::string_view(pair, 2), true);
    return;
  }
  if (rkIsSjisLead(c)) {
    d.pendingLead = c;
    return;
  }
  switch (c) {
    case '\b': deleteAt(hwnd, d, true); return;
    // Enter is stored as CR LF, the line end that lineStarts looks for. In a single-line edit
    // Enter and Tab are ignored.
    case '\r':
      if (multiLine(hwnd)) replaceSelection(hwnd, d, "\r\n", true);
      return;
    case '\t':
      if (multiLine(hwnd)) replaceSelection(hwnd, d, "\t", true);
      return;
    default: break;
  }
  if (c < 0x20 || c == 0x7F) return;
  if ((style & ES_NUMBER) && (c < '0' || c > '9')) {
    MessageBeep(MB_OK);
    return;
  }
  char one = static_cast<char>(c);
  replaceSelection(hwnd, d, transformTyped(hwnd, std::string_view(&one, 1)), true);
}

// Lets the edit of a combo box work the box's list. Up, Down, Page Up, Page Down and F4 go to the
// box, as do all WM_SYSKEYDOWN keys, while Enter and Escape go there only when the list is
// dropped. True means the key is used up and must not move the caret as well.
bool forwardToCombo(HWND hwnd, UINT message, WPARAM key) {
  std::shared_ptr<Window> w = find(hwnd);
  if (!w || !w->parent) return false;
  std::shared_ptr<Window> parent = find(w->parent);
  if (!parent || !equalFold(parent->cls->name, "ComboBox")) return false;
  bool dropped = send(w->parent, CB_GETDROPPEDSTATE, 0, 0) != 0;
  bool listKey = key == VK_UP || key == VK_DOWN || key == VK_F4 || key == VK_PRIOR || key == VK_NEXT;
  bool closeKey = dropped && (key == VK_RETURN || key == VK_ESCAPE);
  if (!listKey && !closeKey && message != WM_SYSKEYDOWN) return false;
  send(w->parent, message, key, 0);
  return true;
}

void moveCaret(HWND hwnd, EditData& d, WPARAM key) {
  const std::string& text = textOf(hwnd);
  bool extend = GetKeyState(VK_SHIFT) & 0x8000;
  size_t to = d.caret;
  switch (key) {
    // Without Shift, an existing selection collapses to its edge instead of moving one character
    // on: with 2 to 5 selected, Left goes to 2 and Right to 5.
    case VK_LEFT: to = (!extend && d.anchor != d.caret) ? selStart(d) : previousChar(text, d.caret); break;
    case VK_RIGHT: to = (!extend && d.anchor != d.caret) ? selEnd(d) : nextChar(text, d.caret); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = text.size(); break;
    default: return;
  }
  d.caret = to;
  // Leaving the anchor in place is what extends the selection while Shift is held.
  if (!extend) d.anchor = to;
  InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT onKeyDown(HWND hwnd, EditData& d, UINT message, WPARAM key) {
  if (forwardToCombo(hwnd, message, key)) return 0;
  if (key == VK_DELETE) {
    if (!(find(hwnd)->style & ES_READONLY)) deleteAt(hwnd, d, false);
    return 0;
  }
  moveCaret(hwnd, d, key);
  return 0;
}

LRESULT onButtonDown(HWND hwnd, EditData& d, LPARAM lParam) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  HDC dc = GetDC(hwnd);
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  ReleaseDC(hwnd, dc);
  const std::string& text = textOf(hwnd);
  int x = std::max(GET_X_LPARAM(lParam), 0);
  // Estimates the position from the average character width, rounded to the nearest boundary: at a
  // width of 8, x = 20 gives (20 + 4) / 8 = 3. The lower bound of 1 avoids a division by zero, and
  // the line below moves the result off a trail byte.
  size_t pos = static_cast<size_t>((x + tm.tmAveCharWidth / 2) / std::max<LONG>(tm.tmAveCharWidth, 1));
  pos = snap(text, std::min(pos, text.size()));
  d.anchor = d.caret = pos;
  return 0;
}

// Where a line that does not fit is broken: the word-break procedure's
// left break of the first byte that does not fit, else after the last
// blank before it; never inside a double-byte character and never empty.
size_t wrapBreak(std::string& text, const EditData& d, size_t from, size_t cut) {
  size_t at = cut;
  if (d.wordBreak) {
    int b = d.wordBreak(text.data(), static_cast<int>(cut), static_cast<int>(text.size()), WB_LEFT);
    // A break at or before the line's start, or beyond the cut, is not used, and the line is then
    // cut at the width.
    if (b > static_cast<int>(from) && static_cast<size_t>(b) <= cut) at = static_cast<size_t>(b);
  } else {
    for (size_t i = cut; i > from; --i) {
      if (text[i - 1] == ' ') {
        // Breaks after the blank, which stays on the upper line. For "hello world" with a cut at 8
        // the blank is byte 5, so the next line starts at 6.
        at = i;
        break;
      }
    }
  }
  at = snap(text, at);
  // Needed for progress: lineStarts loops until the rest of the line fits and would never finish
  // if the break stayed at from. It happens when a width of one byte meets a double-byte
  // character.
  if (at <= from) at = nextChar(text, from);  // at least one character a line
  return at;
}

// Line starts of the text: after each CR LF and, in a multi-line edit
// without automatic horizontal scrolling, where a line outgrows the width.
std::vector<size_t> lineStarts(HWND hwnd) {
  std::string& text = textOf(hwnd);
  std::vector<size_t> starts{0};
  std::shared_ptr<Window> w = find(hwnd);
  EditData* d = data(hwnd);
  bool wrap = w && d && (w->style & ES_MULTILINE) && !(w->style & ES_AUTOHSCROLL);
  size_t perLine = 0;
  if (wrap) {
    int width = clientWidth(*w);
    int average = std::max<int>(gdi::fontMetrics(d->font).tmAveCharWidth, 1);
    // 0 stands for no wrapping. Otherwise this is a number of bytes, at least 1: a width of 100
    // with an average of 8 gives 12.
    if (width > 0) perLine = static_cast<size_t>(std::max(width / average, 1));
  }
  size_t lineStart = 0;
  // Runs one step past the last byte, so the final line, which has no CR LF after it, is wrapped
  // too.
  for (size_t i = 0; i <= text.size(); ++i) {
    bool hardEnd = i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n';
    if (!hardEnd && i < text.size()) continue;
    size_t end = i;
    // Cuts a long line repeatedly: 10 letters without blanks at 4 a line start new lines at 4 and
    // 8, and the last 2 fit.
    while (perLine && end - lineStart > perLine) {
      lineStart = wrapBreak(text, *d, lineStart, lineStart + perLine);
      starts.push_back(lineStart);
    }
    if (hardEnd) {
      // A text that ends in CR LF gets an empty last line: "ab\r\n" has the starts 0 and 4.
      lineStart = i + 2;
      starts.push_back(lineStart);
      ++i;
    }
  }
  return starts;
}

size_t lineOf(HWND hwnd, size_t pos) {
  std::vector<size_t> starts = lineStarts(hwnd);
  size_t line = 0;
  while (line + 1 < starts.size() && starts[line + 1] <= pos) ++line;
  return line;
}

size_t lineLength(HWND hwnd, size_t line) {
  const std::string& text = textOf(hwnd);
  std::vector<size_t> starts = lineStarts(hwnd);
  if (line >= starts.size()) return 0;
  size_t end = line + 1 < starts.size() ? starts[line + 1] : text.size();
  if (end >= starts[line] + 2 && text[end - 2] == '\r' && text[end - 1] == '\n' && line + 1 < starts.size()) end -= 2;
  return end - starts[line];
}

LRESULT getLine(HWND hwnd, WPARAM line, char* buffer) {
  if (!buffer) return 0;
  const std::string& text = textOf(hwnd);
  std::vector<size_t> starts = lineStarts(hwnd);
  // The caller passes the buffer's size in its first two bytes, low byte first, so it must be read
  // before the copy overwrites it. The copied text gets no terminating zero; the returned length
  // marks its end.
  WORD size = static_cast<WORD>(static_cast<unsigned char>(buffer[0]) | (static_cast<unsigned char>(buffer[1]) << 8));
  if (line >= starts.size()) return 0;
  size_t length = std::min<size_t>(lineLength(hwnd, line), size);
  std::memcpy(buffer, text.data() + starts[line], length);
  return static_cast<LRESULT>(length);
}

LRESULT getSel(EditData& d, WPARAM wParam, LPARAM lParam) {
  size_t s = selStart(d), e = selEnd(d);
  if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s);
  if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(e);
  // The packed result has 16 bits for each end, so larger positions return -1. The pointers, where
  // given, have already received the full values.
  if (s > 0xFFFF || e > 0xFFFF) return -1;
  return MAKELRESULT(s, e);
}

// Exchanges the current text and caret with the remembered ones and leaves canUndo set, so a
// second undo brings the change back.
LRESULT undo(HWND hwnd, EditData& d) {
  if (!d.canUndo) return FALSE;
  std::string current = textOf(hwnd);
  size_t caret = d.caret;
  textOf(hwnd) = d.undoText;
  d.anchor = d.caret = std::min(d.undoCaret, d.undoText.size());
  d.undoText = current;
  d.undoCaret = caret;
  d.modified = true;
  changed(hwnd);
  return TRUE;
}

LRESULT paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return 0;
  std::shared_ptr<Window> w = find(hwnd);
  HWND parent = w && w->parent ? w->parent : hwnd;
  // Read-only and disabled edits ask for the static control colour, like a label. The parent's
  // handler returns the brush; if it gives none, the window colour is used.
  UINT colour = (w && (w->style & (ES_READONLY | WS_DISABLED))) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  HBRUSH brush = reinterpret_cast<HBRUSH>(send(parent, colour, reinterpret_cast<WPARAM>(dc),
                                               reinterpret_cast<LPARAM>(hwnd)));
  if (!brush) brush = GetSysColorBrush(COLOR_WINDOW);
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, brush);
  EndPaint(hwnd, &ps);
  return 0;
}

// Starts afresh: caret at 0, not modified, nothing to undo, no waiting lead byte. The limit is not
// applied to this text. EN_UPDATE and EN_CHANGE are still sent, which is why the combo box sets
// quietEdit around its calls.
LRESULT setText(HWND hwnd, EditData& d, const char* text) {
  textOf(hwnd) = text ? text : "";
  d.anchor = d.caret = 0;
  d.modified = false;
  d.canUndo = false;
  d.pendingLead = -1;
  changed(hwnd);
  return TRUE;
}

LRESULT dialogCode(HWND hwnd) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // A multi-line edit also claims the keys a dialog would use itself, such as Enter and Tab, which
  // typeByte inserts as text.
  if (multiLine(hwnd)) code |= DLGC_WANTALLKEYS;
  return code;
}

}  // namespace

LRESULT editProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  EditData* d = data(hwnd);
  if (!d) return 0;
  switch (message) {
    case WM_CREATE:
      d->limit = kDefaultLimit;
      // Multi-line edits get no password character, even with ES_PASSWORD; EM_SETPASSWORDCHAR
      // ignores them as well.
      d->passwordChar = (find(hwnd)->style & ES_PASSWORD) && !multiLine(hwnd) ? '*' : 0;
      return 0;
    case WM_SETTEXT: return setText(hwnd, *d, reinterpret_cast<const char*>(lParam));
    case WM_CHAR: typeByte(hwnd, *d, static_cast<unsigned char>(wParam)); return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return onKeyDown(hwnd, *d, message, wParam);
    case WM_LBUTTONDOWN: return onButtonDown(hwnd, *d, lParam);
    case WM_SETFOCUS: notify(hwnd, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS:
      // A lead byte left waiting would otherwise join the first byte typed after the focus
      // returns.
      d->pendingLead = -1;
      notify(hwnd, EN_KILLFOCUS);
      return 0;
    case EM_GETSEL: return getSel(*d, wParam, lParam);
    // The cast through int turns a 32-bit -1 in wParam into a negative long, which setSelection
    // tests for.
    case EM_SETSEL: setSelection(hwnd, *d, static_cast<long>(static_cast<int>(wParam)), static_cast<long>(lParam)); return 0;
    case EM_REPLACESEL: {
      const char* text = reinterpret_cast<const char*>(lParam);
      // Goes in without the read-only, number and letter case rules, which are applied to typing
      // alone. The limit still holds.
      replaceSelection(hwnd, *d, text ? text : "", true);
      return 0;
    }
    // A lower limit does not shorten the text already there; it only leaves no room for more.
    case EM_LIMITTEXT: d->limit = wParam ? static_cast<size_t>(wParam) : kLargestLimit; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(d->limit);
    case EM_GETMODIFY: return d->modified ? TRUE : FALSE;
    case EM_SETMODIFY: d->modified = wParam != 0; return 0;
    case EM_SETREADONLY: {
      std::shared_ptr<Window> w = find(hwnd);
      w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
      return TRUE;
    }
    case EM_SETWORDBREAKPROC: d->wordBreak = reinterpret_cast<EDITWORDBREAKPROCA>(lParam); return 0;
    case EM_GETWORDBREAKPROC: return reinterpret_cast<LRESULT>(d->wordBreak);
    case EM_GETLINECOUNT: return multiLine(hwnd) ? static_cast<LRESULT>(lineStarts(hwnd).size()) : 1;
    case EM_LINEINDEX: {
      std::vector<size_t> starts = lineStarts(hwnd);
      // A line of -1 asks for the line that holds the caret. The next two messages treat a
      // position of -1 as the caret's in the same way.
      size_t line = static_cast<int>(wParam) < 0 ? lineOf(hwnd, d->caret) : wParam;
      return line < starts.size() ? static_cast<LRESULT>(starts[line]) : -1;
    }
    case EM_LINEFROMCHAR: {
      size_t pos = static_cast<int>(wParam) < 0 ? d->caret : wParam;
      return static_cast<LRESULT>(lineOf(hwnd, pos));
    }
    case EM_LINELENGTH: {
      size_t pos = static_cast<int>(wParam) < 0 ? d->caret : wParam;
      return static_cast<LRESULT>(lineLength(hwnd, lineOf(hwnd, pos)));
    }
    case EM_GETLINE: return getLine(hwnd, wParam, reinterpret_cast<char*>(lParam));
    case EM_CANUNDO: return d->canUndo ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO: return undo(hwnd, *d);
    case EM_EMPTYUNDOBUFFER: d->canUndo = false; return 0;
    case EM_SCROLLCARET: return TRUE;
    case EM_SETMARGINS: return 0;
    case EM_SETPASSWORDCHAR: {
      std::shared_ptr<Window> w = find(hwnd);
      if (multiLine(hwnd)) return 0;
      d->passwordChar = static_cast<char>(wParam);
      w->style = wParam ? (w->style | ES_PASSWORD) : (w->style & ~ES_PASSWORD);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(d->passwordChar);
    case WM_COPY:
    case WM_CUT: return 0;  // nothing of an edit's text goes to the clipboard here
    case WM_CLEAR:
      if (d->anchor != d->caret && !(find(hwnd)->style & ES_READONLY)) replaceSelection(hwnd, *d, {}, true);
      return 0;
    case WM_SETFONT:
      d->font = reinterpret_cast<HFONT>(wParam);
      // The font is kept in the Window too, next to the copy that lineStarts measures with, so
      // both have to be set together.
      find(hwnd)->font = d->font;
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_GETDLGCODE: return dialogCode(hwnd);
    case WM_PAINT: return paint(hwnd);
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace rk::win
