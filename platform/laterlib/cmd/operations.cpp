// The interactive operations of the command library, as one recording
// stand-in: each call is kept with its mode word and point, and answers
// what a test scripted (0 and no input unless told).
#include "TVornCmd.h"

namespace {

struct Recorder {
  std::vector<VokOperation> calls;
  int answer = 0;
  tagDVT2D point{0, 0};
};

Recorder& recorder() {
  static Recorder r;
  return r;
}

}  // namespace

VOK_API const std::vector<VokOperation>& vokRecordedOperations() { return recorder().calls; }

VOK_API void vokClearRecordedOperations() { recorder().calls.clear(); }

VOK_API void vokScriptOperationAnswer(int answer, double x, double y) {
  recorder().answer = answer;
  recorder().point = {x, y};
}

// Records the call; a point given receives the scripted point when the
// answer is nonzero.
int vokRecordOperation(const char* name, uint32_t mode, tagDVT2D* point, const char* text) {
  Recorder& r = recorder();
  tagDVT2D passed = point ? *point : tagDVT2D{0, 0};
  r.calls.push_back(VokOperation{name, mode, passed.x, passed.y, text ? text : ""});
  if (r.answer && point) *point = r.point;
  return r.answer;
}
