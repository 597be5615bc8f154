#pragma once
// The trim window: moves the cut between two adjacent movie clips frame by frame (ten with Shift).
// Clip 1's out point and clip 2's in point move alone, or together with Link (the cut rolls and the
// program keeps its length). Two players without controller show the frames at the proposed out
// and in points. Values live here until OK writes them into the clips.
//
// Decisions:
// - OK with an offset not 0 records one clip-edit step "Trim" holding both clips as they were,
//   then writes; OK with both offsets 0 changes and marks nothing. Cancel, and a close in any
//   other way (the project window closing), commit nothing.
// - A zero offset reads "0"; other offsets carry their sign ("+3", "-2").
// - While the window is up its project window is busy: the project's close and the application's
//   quit wait until the trim has ended and been committed.
// - Media that do not open: init beeps and shows no window. A movie without picture size leaves
//   its player at the designed size.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/Movie.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/MoviePlayer.h"
#include "platform/ui/Rectangle.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Window.h"
#include "services/OKCancelButtonGroup.h"

class wndProject;
class SpotClass;

class wndTrim : public platform::Window {
 public:
  wndTrim();
  ~wndTrim() override;

  platform::MoviePtr m1;
  platform::MoviePtr m2;
  bool canceled = false;
  wndProject* src = nullptr;
  double BaseM1Length = 0;
  double BaseM2Intime = 0;
  double BaseM1Intime = 0;
  double BaseM2Length = 0;
  double flen = 1.0 / 30;
  bool limit1 = false;
  bool limit2 = false;
  int32_t M1TailOffset = 0;
  int32_t M2HeadOffset = 0;
  double NewM1Length = 0;
  double NewM2Length = 0;

  platform::StaticText StaticText1;
  platform::MoviePlayer MoviePlayer1;
  platform::MoviePlayer MoviePlayer2;
  platform::Rectangle Rectangle1;
  platform::StaticText statLimit1;
  platform::StaticText statM1Dur;
  platform::StaticText statM1TailOffset;
  platform::BevelButton bvlTMinus;
  platform::BevelButton bvlTPlus;
  platform::CheckBox chkLink;
  platform::BevelButton bvlHMinus;
  platform::BevelButton bvlHPlus;
  platform::StaticText statM2HeadOffset;
  platform::StaticText statM2Dur;
  platform::StaticText statLinit2;
  platform::BevelButton BevelButton1;
  platform::StaticText statLenChange;
  OKCancelButtonGroup OKCancelButtonGroup1;

  // Runs the whole trim and returns after the window has closed; false on every path.
  bool init(wndProject& project, const std::shared_ptr<SpotClass>& spot1,
            const std::shared_ptr<SpotClass>& spot2, int32_t row1, int32_t row2);
  wndProject* getparent() const { return src; }
  void update();
  void M1Action(int32_t step);
  void M2Action(int32_t step);
  bool checklimits(int32_t which, int32_t step);
  static void ScaleMoviePlayer(platform::MoviePlayer& player, const platform::MoviePtr& movie);
  void bvlTMinus_Action() { M1Action(-1); }
  void bvlTPlus_Action() { M1Action(1); }
  void bvlHMinus_Action() { M2Action(-1); }
  void bvlHPlus_Action() { M2Action(1); }
  void BevelButton1_Action();
  void OKCancelButtonGroup1_OKButonPressed();
  void OKCancelButtonGroup1_CancelButtonPressed();
  bool Event_KeyDown(const std::string& key) override;
  void destructor();

  // "+#": a sign before a value not 0, "0" for 0.
  static std::string SignedText(int32_t value);

 private:
  bool ok_ = false;  // OK ended the window
};
