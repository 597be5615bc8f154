#pragma once
// The narration recorder control: records the sound input into a file its owner supplies, with
// the input's name, a level meter, a record button and a red frame that blinks while recording.
// It knows nothing of projects; its owner decides what a recording means through seven events,
// which run synchronously inside the operation that raises them.
//
// A start whose SetDataOutput or StartRecord leaves a non-zero LastError stays not recording:
// no RecordStart, the file removed, `lasterror` set to the grabber's code and "Unable to complete
// task." shown. The destructor stops a running recording (its file is then left to the owner's
// folder, without ProcessSoundFile) and releases the grabber.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/FolderItem.h"
#include "platform/ui/ContainerControl.h"

namespace platform {
class BevelButton;
class GroupBox;
class QTGrabberMBS;
class Rectangle;
class StaticText;
class Timer;
}  // namespace platform
class LevelCanvas;

class ccNarrationWindow : public platform::ContainerControl {
 public:
  explicit ccNarrationWindow(platform::Window& owner);
  ~ccNarrationWindow() override;

  std::shared_ptr<platform::QTGrabberMBS> q;
  bool recording = false;
  bool previewlevels = false;
  double recstarttime = 0;  // microseconds: the grabber's start, before RecordStart is raised
  double recstoptime = 0;   // microseconds: the stop as pressed, before the grabber's slow stop
  double recduration = 0;   // seconds
  std::string settings;
  int32_t lasterror = 0;
  platform::FolderItemPtr recfile;

  std::unique_ptr<platform::Rectangle> recFlasher;
  std::unique_ptr<platform::GroupBox> GroupBox1;
  std::unique_ptr<LevelCanvas> LevelCanvas1;
  std::unique_ptr<platform::BevelButton> bvlSetup;
  std::unique_ptr<platform::StaticText> statDevice;
  std::unique_ptr<platform::BevelButton> bvlRecord;
  std::unique_ptr<platform::Timer> pollTimer;  // 50 ms
  std::unique_ptr<platform::Timer> tmrUpdate;  // 100 ms

  // Events to the owner; an unset one counts as false or none.
  std::function<bool()> RecButtonPushed;  // true vetoes the start
  std::function<platform::FolderItemPtr()> RequestFolderItem;
  std::function<void()> RecordStart;
  std::function<void(double seconds)> updatetimerevent;
  std::function<void()> RecordStop;
  std::function<void(const platform::FolderItemPtr& file, double seconds)> ProcessSoundFile;
  std::function<void(const std::string& settings)> SettingsChanged;

  void GroupBox1_MouseEnter();
  void GroupBox1_MouseExit();
  void bvlSetup_Action();
  void bvlRecord_Action();
  void pollTimer_Action();
  void tmrUpdate_Action();
  void Event_Resized() override;
  void RecButtonAction();
  void resize();
  void Initialize();
  void stoprecord();
  void clear();

  bool Recording() const { return recording; }

 private:
  void StartRecording();
  void StopRecording();
};
