// The command library's process-wide switches and operation attributes,
// its command lock (the engine's: a command that holds the user, such as a
// dialog, locks out the others) and the main frame's document.
#include "RkSys32.h"
#include "TVornCmd.h"

int _CKMVar::sm_iPmode = 0;
BOOL _CKMVar::smx_bOpenSetDlg = FALSE;
BOOL _CKMVar::smx_bLoadEnv = FALSE;
BOOL _CKMVar::smx_bLoadDef = FALSE;
BOOL _CKMVar::smx_bLoadLayer = FALSE;
BOOL _CKMVar::smx_bOnActiveX = FALSE;

uint32_t CKOxDa::sm_uAttrMsgX = 0;
uint32_t CKOxDa::sm_uAttrOpX = 0;
tagDVT2D CKOxDa::sm_vtsIn = {0, 0};
std::string CKOxDa::sm_csMsgPROMPT;
std::string CKOxDa::sm_csMsgSTEP;
std::string CKOxDa::sm_csMsgCMD;
std::string CKOxDa::sm_csMsgSCMD;

namespace {

CVokDoc* g_mainFrameDoc = nullptr;

}  // namespace

VOK_API BOOL _kIsCmdLocked() { return sysKrnlIsIdle(nullptr) ? FALSE : TRUE; }

VOK_API void _kSetMainFrameDoc(CVokDoc* document) { g_mainFrameDoc = document; }

VOK_API CVokDoc* _kGetMainFrameDoc() { return g_mainFrameDoc; }
