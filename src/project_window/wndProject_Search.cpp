// The search term: the trimmed text of the search field. Every change of the field refills the clip
// list with the clips that match, except while a project file is being read (`changing`), when the
// reader refills the list once at its end.
#include <string>

#include "platform/core/Text.h"
#include "project_window/ccSearch.h"
#include "project_window/wndProject.h"

void wndProject::ccSearch1_textchanged(const std::string& /*text*/) {
  SearchTerm = platform::Trim(ccSearch1->text());
  if (!changing) UpdateSpotLibraryListbox();
}
