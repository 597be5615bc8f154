#pragma once
// A modal window that shows a long text, read-only and styled, with one or two buttons below it,
// and tells its caller which button closed it (the user agreement). The text arrives with a small
// line markup: a line that begins with "<" loses its first three characters; "<h>" makes the line
// a 12-point bold heading, "<b>" makes it bold, every other line is 10-point plain. Each use takes a
// fresh window from wndTextDisplay(); a closed window is not reused.
// Every line end counts once, CR LF as well as LF CR, CR or LF alone: a text saved on Windows shows
// its lines as written, not with an empty line after each one.
#include <memory>
#include <string>

#include "platform/ui/EditField.h"
#include "platform/ui/Window.h"
#include "services/OKCancelButtonGroup.h"

class wndTextDisplay : public platform::Window {
 public:
  wndTextDisplay();
  ~wndTextDisplay() override;

  platform::EditField EditField1;
  OKCancelButtonGroup OKCancelButtonGroup1;
  bool canceled = false;

  // With a text: sets the title, shows the OK and Cancel buttons whose captions are not empty,
  // gives the captions to the button group and loads the text. Then (also without a text) shows the
  // window modally and answers true only when OK closed it.
  bool init(const std::string& text, const std::string& title, const std::string& okCaption,
            const std::string& cancelCaption);
  // Appends the text to the field line by line with the markup applied.
  void loadeditfield(const std::string& text);

  void Event_Open() override;
  bool EditField1_KeyDown(const std::string& key);
  void OKCancelButtonGroup1_OKButonPressed();
  void OKCancelButtonGroup1_CancelButtonPressed();

 private:
  bool okPressed_ = false;
};

using wndTextDisplayPtr = std::shared_ptr<wndTextDisplay>;

// The text window that is open, or a new one, opened (not yet shown) at once.
wndTextDisplayPtr wndTextDisplay();
