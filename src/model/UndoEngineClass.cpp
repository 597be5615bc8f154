// The undo engine's history and position, the runs of undo and redo, and the Edit menu's texts.
// The replays of each event type are in UndoEngineClass_Replays.cpp.
#include "model/UndoEngineClass.h"

#include "model/ReelClass.h"
#include "platform/core/System.h"
#include "platform/ui/BusyGuard.h"
#include "project_window/wndProject.h"
#include "services/Language.h"

namespace {

std::string Text(const char* name, const char* english) {
  return Language::LookUp("UndoEngineClass", name, english);
}

}  // namespace

UndoEngineClass::UndoEngineClass() : limit(32), pos(-1) {}

UndoEngineClass::~UndoEngineClass() {
  b = nullptr;
  events.clear();
}

void UndoEngineClass::appendevent(const UndoableEventClassPtr& event) {
  // A step recorded inside another command's yields would sit in the history before that command's
  // own step is recorded, and undoing the command would take the change with it: every changing
  // path asks first and is refused, so this is the last guard for a path that did not ask.
  if (b && event && platform::BusyGuard::InsideChange(*b)) {
    platform::Beep();
    return;
  }
  // Full history: the oldest goes, whatever is being recorded, and pos keeps naming its event.
  if (static_cast<int32_t>(events.size()) - 1 >= limit && !events.empty()) {
    events.erase(events.begin());
    if (pos != -1) --pos;
  }
  if (!event) return;
  event->Setpos(-1);
  StampView(*event);
  // Recording after undoing: the undone events can no longer be redone.
  if (pos < static_cast<int32_t>(events.size()) - 1) events.resize(static_cast<size_t>(pos + 1));
  events.push_back(event);
  pos = static_cast<int32_t>(events.size()) - 1;
}

void UndoEngineClass::StampView(UndoableEventClass& event) const {
  event.searchterm.clear();
  event.libraryorder.clear();
  if (!b) return;
  event.searchterm = b->SearchTerm;
  if (b->SearchTerm.empty()) return;
  if (const ReelClassPtr library = b->ID2Lib(b->CurLibID)) event.libraryorder = library->spotid;
}

bool UndoEngineClass::execute(int32_t index) {
  cureventnum = index;
  if (index < 0 || index >= static_cast<int32_t>(events.size())) return true;
  // Hold the event: a full replay replaces it in `events` while it runs.
  const UndoableEventClassPtr event = events[static_cast<size_t>(index)];
  if (!event) return true;
  event->Setpos(-1);
  switch (event->type) {
    case UndoableEventClass::kFull:
      return DoFull(event);
    case UndoableEventClass::kClipEdit:
      return DoClipEdit(event);
    case UndoableEventClass::kList:
      return DoList(event);
    case UndoableEventClass::kClipDelete:
      return DoClipDelete(event);
    default:
      return true;  // a type without replay: only the position moves
  }
}

bool UndoEngineClass::undoexecute() {
  if (pos < 0) return false;
  isredo = false;
  if (!execute(pos)) return false;
  --pos;
  return true;
}

bool UndoEngineClass::redoexecute() {
  if (redocount() <= 0) return false;
  ++pos;
  isredo = true;
  if (!execute(pos)) {
    --pos;
    return false;
  }
  return true;
}

int32_t UndoEngineClass::undocount() const {
  return pos + 1;
}

int32_t UndoEngineClass::redocount() const {
  return static_cast<int32_t>(events.size()) - 1 - pos;
}

bool UndoEngineClass::undoavailable() const {
  return pos >= 0;
}

bool UndoEngineClass::redoavailable() const {
  return pos < static_cast<int32_t>(events.size()) - 1;
}

UndoableEventClassPtr UndoEngineClass::getevent(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(events.size())) return nullptr;
  return events[static_cast<size_t>(index)];
}

std::string UndoEngineClass::undomenutext() const {
  if (undocount() < 1) return LNG_CANTUNDO();
  const UndoableEventClassPtr event = getevent(pos);
  return Language::LNG_UNDO() + " " + (event ? event->tag : std::string());
}

std::string UndoEngineClass::redomenutext() const {
  if (redocount() < 1) return LNG_CANTREDO();
  const UndoableEventClassPtr event = getevent(pos + 1);
  return Language::LNG_REDO() + " " + (event ? event->tag : std::string());
}

void UndoEngineClass::reset() {
  events.clear();
  pos = -1;
  cureventnum = -1;
}

std::string UndoEngineClass::LNG_UNDO_INSERT() {
  return Text("LNG_UNDO_INSERT", "Insert");
}
std::string UndoEngineClass::LNG_UNDO_ADD() {
  return Text("LNG_UNDO_ADD", "Add");
}
std::string UndoEngineClass::LNG_UNDO_DELETE() {
  return Text("LNG_UNDO_DELETE", "Delete");
}
std::string UndoEngineClass::LNG_UNDO_IMPORT() {
  return Text("LNG_UNDO_IMPORT", "Import");
}
std::string UndoEngineClass::LNG_UNDO_EDIT() {
  return Text("LNG_UNDO_EDIT", "Edit");
}
std::string UndoEngineClass::LNG_CANTREDO() {
  return Text("LNG_CANTREDO", "Can't Redo");
}
std::string UndoEngineClass::LNG_CANTUNDO() {
  return Text("LNG_CANTUNDO", "Can't Undo");
}
