#pragma once
// The undo history of one project window: its events, the oldest first, and the position that
// divides the events done (which Undo reverts, from `pos` down) from the events undone (which Redo
// repeats, from `pos` + 1 up). Undo and redo run the same event: its replay exchanges the state the
// event holds with the project's current state, so the next run goes back the other way. The
// history lives in memory only, holds at most `limit` + 1 events and is emptied when a project
// file is read.
//
// The replays (DoFull, DoClipEdit, DoList, DoClipDelete, UndoEngineClass_Replays.cpp) reach the
// project through `b`. A replay that finds the project not in the state its event expects (a change
// was made that recorded no event, or the list is filtered by another search term) refuses: it
// beeps, changes nothing, and the position does not move.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/UndoableEventClass.h"

class wndProject;

class UndoEngineClass {
 public:
  std::vector<UndoableEventClassPtr> events;
  wndProject* b = nullptr;  // the window that owns this engine; set by it right after creation
  int32_t limit = 32;       // the index of the last event kept: at most limit + 1 events
  int32_t pos = -1;         // the index of the last event done; -1 when none
  bool isredo = false;      // true while a redo runs an event
  int32_t cureventnum = 0;  // the index last passed to execute

  UndoEngineClass();
  ~UndoEngineClass();
  UndoEngineClass(const UndoEngineClass&) = delete;
  UndoEngineClass& operator=(const UndoEngineClass&) = delete;

  // Records an event: drops the oldest once limit + 1 are held (also for nil), drops the events
  // undone so far, appends the event and makes it the last one done. Nil records nothing. Inside
  // the yields of another command that changes the project nothing is recorded either (a beep).
  void appendevent(const UndoableEventClassPtr& event);
  // Records a new event built from the values: the first, as an integer, is its type; the others
  // are its data. Its tag stays empty.
  template <class... Values>
  void append(const platform::Variant& type, Values&&... values) {
    auto event = std::make_shared<UndoableEventClass>();
    event->type = type.IntegerValue();
    event->appendparam(std::forward<Values>(values)...);
    appendevent(event);
  }
  // Undoes the last event done; true when the position moved (nothing to undo, or a replay that
  // refused, leaves it).
  bool undoexecute();
  // Redoes the first event undone; true when the position moved.
  bool redoexecute();
  // Replays the event at `index` by its type (a type without replay replays nothing); false when
  // its replay refused. An index outside `events` only sets cureventnum.
  bool execute(int32_t index);

  int32_t undocount() const;  // events that can be undone
  int32_t redocount() const;  // events that can be redone
  bool undoavailable() const;
  bool redoavailable() const;
  // The event at `index`; nullptr outside `events`.
  UndoableEventClassPtr getevent(int32_t index) const;
  // The Edit menu's texts: "Can't Undo" / "Can't Redo", or "&Undo" / "&Redo", a space and the tag of
  // the event that the command would run.
  std::string undomenutext() const;
  std::string redomenutext() const;
  // Forgets every event.
  void reset();

  // The replays, one per event type; run only by execute, with the event's cursor at -1. Each
  // returns false when it refused (nothing changed).
  bool DoFull(const UndoableEventClassPtr& event);
  bool DoClipEdit(const UndoableEventClassPtr& event);
  bool DoList(const UndoableEventClassPtr& event);
  bool DoClipDelete(const UndoableEventClassPtr& event);

  // Texts of the engine, looked up afresh at each call under "UndoEngineClass." + the getter's name.
  static std::string LNG_UNDO_INSERT();
  static std::string LNG_UNDO_ADD();
  static std::string LNG_UNDO_DELETE();
  static std::string LNG_UNDO_IMPORT();
  static std::string LNG_UNDO_EDIT();
  static std::string LNG_CANTREDO();
  static std::string LNG_CANTUNDO();

 private:
  // Notes in the event what the list showed of the project when it was recorded: the search term
  // and, while one is set, the library's order.
  void StampView(UndoableEventClass& event) const;
};
