// The interchange XML export of the project window: its menu command, the run and the helpers that
// the Parts name on the window.
#include <string>

#include "fcp_xml/FcpXmlExport.h"
#include "fcp_xml/FcpXmlText.h"
#include "fcp_xml/wndSendToFCP.h"
#include "model/SpotClass.h"
#include "platform/core/System.h"
#include "platform/ui/BusyGuard.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"

bool wndProject::_mnuExportXML_Action() {
  auto dialog = platform::NewWindow<wndSendToFCP>();
  if (dialog->init(mFCPInacvtiveClips, mFCPSaveFile))
    ExportXML_fcp(lbLibSpots.get(), mFCPInacvtiveClips, mFCPSaveFile);
  return false;
}

void wndProject::ExportXML_fcp(platform::ListBox* list, bool includeInactive, bool saveToFile) {
  // The line writer's indent is program-wide: one export at a time in the whole program, and the
  // project's close waits for its export.
  platform::BusyGuard everywhere("ExportXML_fcp");
  if (!everywhere) {
    platform::Beep();
    return;
  }
  platform::BusyGuard here(*this);
  FcpXmlExport run(*this, list, includeInactive, saveToFile);
  run.Run();
}

std::string wndProject::FixupSpotTitle(const std::string& title) {
  return FcpXml::FixupTitle(title);
}

double wndProject::GetAudioLoopLength(const platform::ListBox* list, int32_t row, int32_t track) {
  double base = 0;
  for (int32_t i = row; list && i <= list->ListCount() - 1; ++i) {
    SpotClassPtr c = lb2spot(list, i);
    if (c && c->show && c->IsAudio() && c->EDL_start != -1) {
      if (i == row)
        base = c->EDL_start;
      else if (c->tracknum == track)
        return c->EDL_start - base;
    }
  }
  return -1;
}
