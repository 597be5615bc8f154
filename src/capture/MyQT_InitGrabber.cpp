/*
 * Initializes a grabber and its sound, prepares it, then sets audio format and level meter; null
 * is ignored.
 */
#include "assembly/MyQT.h"
#include "platform/ui/QTGrabberMBS.h"

namespace MyQT {

void InitGrabber(const std::shared_ptr<platform::QTGrabberMBS>& q) {
  if (!q) return;
  q->InitGrabber();
  q->InitSound();
  q->Prepare(true, false);
  q->Update();
  q->SetAudioInputParameters(16, 1, "raw ");
  q->SetAudioInputRate(44000.0);
  q->SetSoundLevelMeterEnabled(true);
}

}  // namespace MyQT
