#pragma once
// Application events addressed to another program by its four-letter signature: an event class, an
// event ID and text parameters under four-letter keywords. Send answers whether the event reached
// its receiver.
//
// On this platform no program receives such events; Send carries out the two events the interchange
// export sends to an editing application:
//   - "KeyG"/"iXML" (deliver a document): the text under "xmlD" is written unchanged to a new,
//     uniquely named ".xml" file in $XDG_CACHE_HOME/Tessaplay/delivered/ (~/.cache when the variable
//     is not set), and that file is opened with the desktop's opener, `xdg-open`, started with an
//     argument list (never through a shell). Files older than a day in that folder are removed first.
//     True only when the opener exits with 0 within 10 seconds.
//   - "misc"/"actv" (bring to front): true, and nothing happens; the opener has already brought the
//     application that opened the document forward.
// Any other event is not sent (false).
//
// Tests install a handler (SetAppleEventHandler) that receives every event instead, the way the file
// manager's handler works; nullptr restores the platform's delivery.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {

class AppleEvent {
 public:
  AppleEvent(std::string eventClass, std::string eventID, std::string targetSignature);

  const std::string& EventClass() const { return class_; }
  const std::string& EventID() const { return id_; }
  const std::string& TargetSignature() const { return target_; }

  // The text parameter under a keyword; "" when none was set.
  std::string StringParam(const std::string& keyword) const;
  void StringParam(const std::string& keyword, const std::string& value);

  bool Send();

  // The file the last deliver event was written to (empty before one was sent).
  const std::string& DeliveredPath() const { return delivered_; }

 private:
  bool Deliver();

  std::string class_, id_, target_;
  std::map<std::string, std::string> params_;
  std::string delivered_;
};

using AppleEventPtr = std::shared_ptr<AppleEvent>;

AppleEventPtr NewAppleEvent(const std::string& eventClass, const std::string& eventID,
                            const std::string& targetSignature);

// Replaces delivery for tests: the handler receives each event sent and answers the send result.
void SetAppleEventHandler(std::function<bool(const AppleEvent& event)> handler);

}  // namespace platform
