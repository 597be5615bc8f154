#pragma once
// The export dialog: the three kinds of export and the Next button that runs the chosen one
// (MovieExport). Modal from the moment it opens; hidden as soon as Next is pressed, so the save
// dialog and progress show over the project window, and closed at the end of every path.
#include <memory>
#include <string>

#include "platform/ui/PushButton.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/Separator.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Window.h"

class wndProject;

class wndExport : public platform::Window {
 public:
  wndExport();
  ~wndExport() override;

  wndProject* src = nullptr;

  platform::RadioButton radRef;
  platform::StaticText StaticText1;
  platform::Separator Separator1;
  platform::RadioButton radFulSelf;
  platform::StaticText StaticText4;
  platform::Separator Separator2;
  platform::RadioButton radConvSelf;
  platform::StaticText StaticText2;
  platform::PushButton PushButton2;
  platform::PushButton PushButton1;

  // Stores the project, sets the captions and shows the dialog modally.
  void init(wndProject& project);
  void PushButton1_Action();
  void PushButton2_Action();
  bool Event_KeyDown(const std::string& key) override;
};
