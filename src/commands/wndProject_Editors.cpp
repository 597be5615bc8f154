// Opening the clip, title and trim editors. The trim window does not exist yet, so trimming the cut
// between the selected clips does nothing.
#include "project_window/wndProject.h"

void wndProject::DoTrim(platform::ListBox* /*list*/) {}
