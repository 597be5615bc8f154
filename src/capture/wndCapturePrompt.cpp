/*
 * Lets the user edit a file name, label and chapter marker in a modal sheet, then save or discard.
 * init copies the caller's three fields into the sheet's own, blocks while the sheet is up, and
 * reads the flag the button handlers leave behind. The caller's fields change only after a save.
 */
#include "capture/wndCapturePrompt.h"

#include "capture/CaptureFormControls.h"
#include "platform/ui/TextAlignment.h"
#include "services/Language.h"

wndCapturePrompt::wndCapturePrompt()
    : platform::Window(platform::WindowKind::Sheet),
      statTitle111(*this),
      efFilename1(*this),
      statTitle11(*this),
      efLabel1(*this),
      statChap11(*this),
      efchapmarker1(*this),
      PushButton1(*this),
      PushButton2(*this) {
  SetBounds(Left(), Top(), 445, 166);
  SetResizable(false);
  CaptureForm::Label(statTitle111, "statTitle111", 19, 29, 87, 17, Language::LNG_FILENAME());
  CaptureForm::Field(efFilename1, "efFilename1", 115, 29);
  CaptureForm::Label(statTitle11, "statTitle11", 19, 55, 86, 17, Language::LNG_LABEL());
  CaptureForm::Field(efLabel1, "efLabel1", 115, 55);
  CaptureForm::Label(statChap11, "statChap11", 18, 80, 89, 21, Language::LNG_CHAPTERMARKER());
  CaptureForm::Field(efchapmarker1, "efchapmarker1", 115, 82);
  PushButton1.SetName("PushButton1");
  PushButton1.SetBounds(191, 120, 111, 20);
  PushButton1.SetCaption(Language::LNG_DONTSAVE());
  PushButton1.OnAction = [this] { PushButton1_Action(); };
  PushButton2.SetName("PushButton2");
  PushButton2.SetBounds(314, 120, 111, 20);
  PushButton2.SetCaption(Language::LNG_SAVE());
  PushButton2.SetDefault(true);
  PushButton2.OnAction = [this] { PushButton2_Action(); };
  // Tabbing starts at the label, as does the focus init sets, although the file name sits above
  // it.
  SetFocusOrder({&efLabel1, &efchapmarker1, &efFilename1, &PushButton1, &PushButton2});
}

wndCapturePrompt::~wndCapturePrompt() = default;

void wndCapturePrompt::PushButton1_Action() {
  // Set before Hide, because init reads the flag once ShowModalWithin returns.
  canceled = true;
  Hide();
}

void wndCapturePrompt::PushButton2_Action() {
  // Only this handler clears the flag that init presets to true.
  canceled = false;
  Hide();
}

bool wndCapturePrompt::init(platform::Window& owner, platform::EditField& filename,
                            platform::EditField& label, platform::EditField& chapter) {
  efFilename1.SetText(filename.Text());
  efLabel1.SetText(label.Text());
  efchapmarker1.SetText(chapter.Text());
  // A window closed without a button counts as "Don't Save".
  canceled = true;
  efLabel1.SetFocus();
  ShowModalWithin(owner);
  if (canceled) return false;
  // Reached only after a save; a discard returns earlier and leaves the caller's texts untouched.
  filename.SetText(efFilename1.Text());
  label.SetText(efLabel1.Text());
  chapter.SetText(efchapmarker1.Text());
  return true;
}
