#pragma once
// What a long operation reports its progress to: the progress window, or the viewer's own progress
// bar when a movie is rebuilt for a preview already on screen. The operation calls progInit once,
// then progInc or progSetVal per item, then progclose; it tests the user's cancel key itself.
#include <cstdint>
#include <string>

class ProgressInterface {
 public:
  virtual ~ProgressInterface() = default;

  // Adds `amount` to the bar's value.
  virtual void progInc(int32_t amount) = 0;
  // Shows the display with the message and a bar from 0 to `maximum`; keepLayout false centres the
  // message across the whole display.
  virtual void progInit(const std::string& message, int32_t maximum, bool keepLayout) = 0;
  virtual void progSetVal(int32_t value) = 0;
  // Ends the display.
  virtual void progclose() = 0;
};
