// Message boxes by id until the message catalogue is built: the few ids the
// drawing database shows (memory shortage, optimisation, ID renumbering,
// a property that does not fit) and the kernel's value-input messages,
// with the caption they use, go straight to the platform's message box;
// any other id has no text here and shows nothing (0).
#include <cstdint>

#include "RkMsgId.h"
#include "RkPlatform.h"
#include "RkSrvc32/messages.h"

namespace {

struct CatalogueText {
  MsgId id;
  const char* utf8;
};

// The texts known until the catalogue exists.
constexpr CatalogueText kTexts[] = {
    {kMsgCaptionNotice, "T-Vorn Larchet [注意]"},
    {kMsgCaptionWarning, "T-Vorn Larchet [警告]"},
    {kMsgPropTooLong, "プロパティデータの名称または、値が長すぎます。"},
    {kMsgEntityIdsReset, "以前に外部アプリケーションに出力したデータとの関係が\n無効になります。"},
    {kMsgMemoryOptimise,
     "メモリ不足により領域が確保出来ないのでメモリの最適化を行います。これによりこれまでに蓄積された"
     "全ての操作情報が破棄されますので、操作を戻す事は出来なくなります。"},
    {kMsgOutOfMemory, "メモリ不足により領域が確保出来ません。"},
    {kMsgRangeInclusive, "数値の入力範囲は %s ≦ x ≦ %s です。"},
    {kMsgRangeExclusive, "数値の入力範囲は %s ＜ x ＜ %s です。"},
    {kMsgInvalidValue, "無効な入力値です。"},
};

const char* textOf(uint16_t id) {
  for (const CatalogueText& t : kTexts) {
    if (t.id == id) return rkSjis(t.utf8);
  }
  return nullptr;
}

}  // namespace

// Shows the known texts through the platform's box; 0 for any other id.
RK_API int sysMsgIdBoxGetAnswer(uint16_t messageId, uint16_t captionId, uint16_t style) {
  const char* text = textOf(messageId);
  const char* caption = textOf(captionId);
  if (!text || !caption) return 0;
  return MessageBoxA(nullptr, text, caption, style);
}

// The known texts only; 0 for any other id.
RK_API int sysMsgLoadStringResource(uint16_t id, char* buffer, int size) {
  const char* text = textOf(id);
  if (!text || !buffer || size < 1) return 0;
  return static_cast<int>(rkSjisCopy(buffer, static_cast<size_t>(size), text));
}

// A ready text in a box of a known caption; 0 for an empty text.
RK_API int tvsMsgStringBoxGetAnswer(const char* text, uint16_t captionId, uint16_t style, uint16_t) {
  const char* caption = textOf(captionId);
  if (!text || !*text || !caption) return 0;
  return MessageBoxA(nullptr, text, caption, style);
}
