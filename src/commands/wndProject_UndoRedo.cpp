// The Edit menu's Undo and Redo. The engine's replays restore the clips and the clip list; a step
// that ran leaves the project different from its file and from the preview, so the project is
// marked changed (closing then asks to save) and the preview out of date.
#include "model/UndoEngineClass.h"
#include "project_window/wndProject.h"

bool wndProject::_EditUndo_Action() {
  if (undo && undo->undoexecute()) {
    SetProjectDirty(true);
    SetViewerDirty(true);
  }
  return false;
}

bool wndProject::_EditRedo_Action() {
  if (undo && undo->redoexecute()) {
    SetProjectDirty(true);
    SetViewerDirty(true);
  }
  return false;
}
