// The start-up ladder of the engine libraries: ten steps, each attempted
// only when the one before it succeeded, then the shut-down calls of every
// step attempted (the failed one included) in reverse order. When all ten
// succeeded the file-handle count is raised and the conversion runs.
#include "RkDB32.h"
#include "RkFile32.h"
#include "RkFlBr32.h"
#include "RkSrvc32.h"
#include "RkSys32.h"
#include "launcher.h"

namespace launcher {

namespace {

// Used when the General section sets no DbCountMax.
constexpr int kDefaultDbCountMax = 64;
constexpr UINT kHandleReserve = 20;

// Reports 1 whatever the library call gives, so this step cannot end the climb.
int startSystem(LadderContext& c) {
  sysKrnlInitSystemLibrary(c.instance);  // its result is not tested
  return 1;
}
// The frame goes into the context because startGraphics reads it from there, so this step has to
// come before the graphics one. A null frame ends the climb.
int startFrame(LadderContext& c) {
  c.frame = sysKrnlCreateFrameWindow(0);
  return c.frame ? 1 : 0;
}
int startLibraryTable(LadderContext&) { return sysKrnlInitLibraryTable(); }
int startGraphics(LadderContext& c) { return sysGdiGraphicInitialize(c.frame); }
int startClipboard(LadderContext&) { return sysClipbInit(); }
int startDatabase(LadderContext&) { return sysDbInitial(); }
int startFonts(LadderContext&) { return sysFontFileStart(); }
int startBrowser(LadderContext&) { return sysFilebInitialize(); }
int startDocuments(LadderContext& c) { return sysOleInitialize(c.instance); }
int startHooks(LadderContext&) { return sysKrnlInstallHookProc(); }

void stopSystem() { sysKrnlTermSystemLibrary(); }
void stopLibraryTable() { sysKrnlTermLibraryTable(); }
void stopGraphics() { sysGdiGraphicTerminate(); }
void stopClipboard() { sysClipbTerm(); }
void stopDatabase() { sysDbTerm(); }
void stopFonts() { sysFontFileClose(); }
// Has no start-up step of its own; it shares the stroke fonts row and runs right after stopFonts.
void stopOutput() { sysOutTerminate(); }
void stopBrowser() { sysFilebTerminate(); }
void stopDocuments() { sysOleVtablesTerminate(); }
void stopHooks() { sysKrnlUninstallHookProc(); }

// Row order is start-up order, and its reverse is shut-down order. The frame window has no
// shut-down call here. sayStartFailure compares the name "stroke fonts" to decide whether to look
// for the font file, so change that text in both places.
const Ladder kEngineLadder = {{
    {"system library", startSystem, {stopSystem, nullptr}},
    {"frame window", startFrame, {nullptr, nullptr}},
    {"library table", startLibraryTable, {stopLibraryTable, nullptr}},
    {"graphics", startGraphics, {stopGraphics, nullptr}},
    {"clipboard", startClipboard, {stopClipboard, nullptr}},
    {"database", startDatabase, {stopDatabase, nullptr}},
    {"stroke fonts", startFonts, {stopFonts, stopOutput}},
    {"file browser", startBrowser, {stopBrowser, nullptr}},
    {"documents", startDocuments, {stopDocuments, nullptr}},
    {"hooks", startHooks, {stopHooks, nullptr}},
}};

uint16_t engineConversion(const char* source, const char* destination, const char* paramFile, int32_t number,
                          int32_t option, const char* tempFolder) {
  return sysFileConvert(source, destination, paramFile, number, option, tempFolder);
}

void raiseHandleCount() {
  // The mask keeps the low 16 bits: a setting of -1 counts as 65535 and 65536 as 0. The default
  // asks for 64 + 20 = 84 handles.
  UINT drawings = static_cast<UINT>(sysKrnlGetProfileInt("General", "DbCountMax", kDefaultDbCountMax)) & 0xFFFFu;
  SetHandleCount(drawings + kHandleReserve);
}

// The steps started, counting the one that failed.
size_t climb(const Ladder& ladder, LadderContext& context, bool* allUp) {
  for (size_t i = 0; i < ladder.size(); ++i) {
    if (!ladder[i].start(context)) {
      *allUp = false;
      // A count, not an index: when graphics (index 3) fails this gives 4, so descend also stops
      // the failed step.
      return i + 1;
    }
  }
  *allUp = true;
  return ladder.size();
}

void descend(const Ladder& ladder, size_t reached) {
  // The test comes before the decrement, so the unsigned index ends cleanly at 0: reached 4 visits
  // 3, 2, 1, 0.
  for (size_t i = reached; i-- > 0;) {
    // Within one step the calls run in table order, not reversed.
    for (void (*stop)() : ladder[i].stops) {
      if (stop) stop();
    }
  }
}

}  // namespace

Ladder& engineLadder() {
  // A writable copy made on the first call; kEngineLadder stays unchanged, so defaultLadder can
  // restore it.
  static Ladder ladder = kEngineLadder;
  return ladder;
}

ConvertCall& conversionCall() {
  static ConvertCall call = engineConversion;
  return call;
}

const Ladder& defaultLadder() { return kEngineLadder; }
ConvertCall defaultConversion() { return engineConversion; }

uint16_t runEngine(HINSTANCE instanceHandle, const Job& job) {
  const Ladder& ladder = engineLadder();
  LadderContext context;
  context.instance = instanceHandle;
  bool allUp = false;
  size_t reached = climb(ladder, context, &allUp);
  // A failed climb returns at least 1, so the subtraction cannot wrap. The message is given before
  // descend, while the earlier steps are still up.
  if (!allUp) sayStartFailure(ladder[reached - 1].name);
  uint16_t result = 0;
  if (allUp) {
    raiseHandleCount();
    result = static_cast<uint16_t>(
        conversionCall()(job.source, job.destination, job.paramFile, job.number, job.option, job.tempFolder) & 0xFFFFu);
  }
  // Runs after a failed climb as well as after a conversion; in the first case the result stays 0.
  descend(ladder, reached);
  return result;
}

}  // namespace launcher
