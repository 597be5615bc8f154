// The project's output frame size. So far the output keeps the size the project has (a project
// file or the movie settings set it); following the clips' own size comes with movie building.
#include "project_window/wndProject.h"

void wndProject::CalcOutputDimensions() {}
