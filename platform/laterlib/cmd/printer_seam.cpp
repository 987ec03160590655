// Answers no printer device mode and no device names until printers exist on this platform.
#include "TVornCmd.h"

HGLOBAL CVokApp::ckGetDevMode() { return devMode_; }
HGLOBAL CVokApp::ckGetDevName() { return devNames_; }
