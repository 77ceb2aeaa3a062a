/*
 * Empties the program's global state in one pass by calling each module's own reset in turn, and
 * clears the registry object's fields directly.
 */
#include "program/ProgramState.h"

#include "calendar/TukiList.h"
#include "program/FrameState.h"
#include "program/InfoRead.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/WindowList.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "startup/ProcOPEN.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"

namespace zano {

// Nothing is loaded again here: ResetScreen, for one, leaves both palettes black and the glyph
// bitmap null until Palette32Build, Palette16Build and YltFontLoad run again.
void ResetProgramState() {
  // Hooks into windows first, so nothing below calls back into a window being forgotten.
  ResetOpeners();
  ResetFrame();
  ResetWindowList();
  SetFrameOpener(nullptr);
  SetInfoDatabaseReader(nullptr);
  ResetZanoFrame();
  ResetPrinter();
  ResetForms();
  ResetColors();
  ResetScreen();
  ResetTuki();
  ResetCodeTable();
  Registry& reg = Reg();
  reg.Close();
  reg.Key.clear();
  reg.Setting.clear();
  ResetEnvironment();
  ResetZano();
}

}  // namespace zano
