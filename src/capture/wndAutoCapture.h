#pragma once
// The time-lapse settings: how often a frame is taken, an optional frame limit, a start delay, the
// shutter sound, and one movie or a picture series. Shown as a sheet of the capture window by its
// "Time-Lapse..." button; on OK it writes the settings into that window and puts it into the
// time-lapse state, which the window then runs (wndCaptureLarge_TimeLapse.cpp).
//
// One instance for the whole run, reached through the accessor wndAutoCapture(): OK and Cancel only
// hide it, so the next opening shows what was entered last. Nothing of it is stored.
//
// Lengths in ticks (sixtieths of a second) are the number in the field times the seconds of the
// chosen unit (the row tag: 1, 60, 3600) times 60, as 64-bit values: the masks allow up to 999
// hours, text set from code is not limited. The interval must come to at least kMinIntervalTicks
// (2 seconds); a shorter one, an empty field or 0 beeps, shows "LIMIT: 2 Seconds" and keeps the
// dialog open with the focus in the interval field. The frame limit (0 or empty: none) and the
// delay are taken as they are.
#include <cstdint>
#include <memory>

#include "platform/ui/CheckBox.h"
#include "platform/ui/EditField.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/Separator.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Window.h"
#include "services/OKCancelButtonGroup.h"

class wndCaptureLarge;

class wndAutoCapture : public platform::Window {
 public:
  static constexpr int64_t kMinIntervalTicks = 120;

  wndAutoCapture();
  ~wndAutoCapture() override;

  // True when the dialog was left by Cancel (or closed without a button), false after OK.
  bool canceled = true;

  // Members in keyboard order (the window's focus order is their creation order).
  platform::StaticText StaticText1;
  platform::EditField efInterval;
  platform::StaticText StaticText3;
  platform::EditField efMaxFrames;
  platform::PopupMenu popIntervalUnit;
  platform::StaticText StaticText4;
  platform::PopupMenu popDelayUnit;
  platform::EditField efDelay;
  platform::Separator Separator1;
  platform::CheckBox chkSound;
  platform::StaticText StaticText5;
  platform::RadioButton radMovie;
  platform::RadioButton radPicSeries;
  platform::Separator Separator3;
  OKCancelButtonGroup OKCancelButtonGroup1;

  void popIntervalUnit_Open();
  void popDelayUnit_Open();
  void OKCancelButtonGroup1_OKButonPressed();
  void OKCancelButtonGroup1_CancelButtonPressed();
  // Shows the dialog as a sheet of `cap` and returns once it is hidden; after OK the settings are
  // in `cap` and its AutoCaptureIntervalTicks is above 0.
  void init(wndCaptureLarge& cap);

  // The length of a number field with its unit popup, in ticks.
  static int64_t LengthTicks(const platform::EditField& field, const platform::PopupMenu& unit);
};

using wndAutoCapturePtr = std::shared_ptr<wndAutoCapture>;

// The dialog's single instance, made at first use.
wndAutoCapturePtr wndAutoCapture();
