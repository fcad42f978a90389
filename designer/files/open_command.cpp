// The Open command (placeholder until the command lands).
#include "designer/main/frmMain.h"

void frmMain::imgLoad_Click() {}
