// The undo engine's history, position and menu texts, and the read cursor of its events. Events
// of type 3 have no replay, so these tests need no project: only the position moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/UndoEngineClass.h"
#include "model/UndoableEventClass.h"
#include "platform/core/System.h"

namespace {

constexpr int32_t kNoReplay = 3;

// Sets the tag by hand because the menu texts are built from it.
UndoableEventClassPtr Event(const std::string& tag, int32_t type = kNoReplay) {
  auto event = std::make_shared<UndoableEventClass>();
  event->type = type;
  event->tag = tag;
  return event;
}

// Records events tagged "0", "1", ... "count - 1".
void Record(UndoEngineClass& engine, int32_t count) {
  for (int32_t i = 0; i < count; ++i) engine.appendevent(Event(std::to_string(i)));
}

// A null entry becomes "(nil)", so one that got into the history shows as a readable mismatch
// instead of a crash.
std::vector<std::string> Tags(const UndoEngineClass& engine) {
  std::vector<std::string> tags;
  for (const auto& event : engine.events) tags.push_back(event ? event->tag : "(nil)");
  return tags;
}

// Both ends are included: Range(1, 3) gives "1", "2", "3". A first above last gives an empty list.
std::vector<std::string> Range(int32_t first, int32_t last) {
  std::vector<std::string> tags;
  for (int32_t i = first; i <= last; ++i) tags.push_back(std::to_string(i));
  return tags;
}

TEST(UndoEngine, NewEngineHasNothingToUndoOrRedo) {
  UndoEngineClass engine;
  // The history may hold one event more than this, 33 in all, as the limit test below shows.
  EXPECT_EQ(engine.limit, 32);
  // pos is the index of the event that undo would run next, and the one after it is next for redo.
  // -1 means that nothing is left to undo.
  EXPECT_EQ(engine.pos, -1);
  EXPECT_EQ(engine.undocount(), 0);
  EXPECT_EQ(engine.redocount(), 0);
  EXPECT_FALSE(engine.undoavailable());
  EXPECT_FALSE(engine.redoavailable());
  EXPECT_EQ(engine.undomenutext(), "Can't Undo");
  EXPECT_EQ(engine.redomenutext(), "Can't Redo");
  EXPECT_FALSE(engine.undoexecute());
  EXPECT_FALSE(engine.redoexecute());
  EXPECT_EQ(engine.pos, -1);
}

TEST(UndoEngine, UndoAndRedoMoveThePositionAndTheMenuTexts) {
  UndoEngineClass engine;
  engine.appendevent(Event("Delete"));
  EXPECT_EQ(engine.pos, 0);
  EXPECT_EQ(engine.undomenutext(), "&Undo Delete");
  EXPECT_EQ(engine.redomenutext(), "Can't Redo");
  EXPECT_TRUE(engine.undoavailable());
  EXPECT_FALSE(engine.redoavailable());

  // Undo runs the event at pos and then lowers pos. cureventnum keeps the index of the event just
  // run, here 0, and isredo keeps the direction.
  EXPECT_TRUE(engine.undoexecute());
  EXPECT_EQ(engine.pos, -1);
  EXPECT_FALSE(engine.isredo);
  EXPECT_EQ(engine.cureventnum, 0);
  EXPECT_EQ(engine.undomenutext(), "Can't Undo");
  EXPECT_EQ(engine.redomenutext(), "&Redo Delete");
  EXPECT_EQ(engine.redocount(), 1);
  EXPECT_FALSE(engine.undoexecute());  // nothing left to undo
  EXPECT_EQ(engine.pos, -1);

  // Redo first moves up to the event after pos, so pos ends on the event it has just run.
  EXPECT_TRUE(engine.redoexecute());
  EXPECT_EQ(engine.pos, 0);
  EXPECT_TRUE(engine.isredo);
  EXPECT_EQ(engine.undomenutext(), "&Undo Delete");
  EXPECT_FALSE(engine.redoexecute());  // nothing left to redo
  EXPECT_EQ(engine.pos, 0);

  // The texts name the event each command would run.
  engine.appendevent(Event("Re-Order"));
  // pos goes from 1 back to 0, so undo now names event 0 and redo names event 1.
  engine.undoexecute();
  EXPECT_EQ(engine.undomenutext(), "&Undo Delete");
  EXPECT_EQ(engine.redomenutext(), "&Redo Re-Order");
}

// Appending follows two rules: a history already holding 33 events loses its oldest, and a new
// event cuts off whatever was undone. A nil event applies only the first rule, so it can drop an
// event but adds none and keeps the undone ones.
TEST(UndoEngine, HistoryLimitAndRedoTail) {
  enum Then { Nothing, NewEvent, Nil };
  struct Case {
    const char* name;
    int32_t recorded;  // events recorded first, tagged "0" ...
    int32_t undone;    // then undone
    Then then;         // then a new event tagged "new", or nil
    std::vector<std::string> tags;
    int32_t pos;
  };
  // 33 events leave pos at 32, and three undos bring it to 29. Appending drops event 0 even though
  // cutting 30 to 32 would have made room, because undone events count towards the limit. What
  // stays is 1 to 29 and the new one, 30 events with pos at 29.
  std::vector<std::string> undoneThree = Range(1, 29);
  undoneThree.push_back("new");
  const Case cases[] = {
      {"34 recorded: the first is gone", 34, 0, Nothing, Range(1, 33), 32},
      {"33 held, 3 undone, then a new one", 33, 3, NewEvent, undoneThree, 29},
      {"33 held, all undone, then a new one", 33, 33, NewEvent, {"new"}, 0},
      {"nil with fewer than 33 changes nothing", 5, 0, Nil, Range(0, 4), 4},
      {"nil with 33 drops the oldest", 33, 0, Nil, Range(1, 32), 31},
      {"nil with 33 all undone keeps pos at -1", 33, 33, Nil, Range(1, 32), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UndoEngineClass engine;
    Record(engine, c.recorded);
    for (int32_t i = 0; i < c.undone; ++i) ASSERT_TRUE(engine.undoexecute());
    if (c.then == NewEvent) engine.appendevent(Event("new"));
    // Dropping the oldest event shifts the others down by one, so pos follows from 32 to 31. With
    // everything undone it must stay at -1 and not sink to -2.
    if (c.then == Nil) engine.appendevent(nullptr);
    EXPECT_EQ(Tags(engine), c.tags);
    EXPECT_EQ(engine.pos, c.pos);
    EXPECT_LE(static_cast<int32_t>(engine.events.size()), engine.limit + 1);
    if (c.then == NewEvent) {
      EXPECT_EQ(engine.redocount(), 0);
    }
  }
}

TEST(UndoEngine, AppendingResetsTheEventsCursorAndStampsNoSearchWithoutAWindow) {
  UndoEngineClass engine;
  auto event = Event("x");
  // Two values leave the cursor at 1, so the -1 seen after appendevent can only come from a reset.
  // Without that, a replay would not start at the first value.
  event->appendparam(1, 2);
  event->getparam();
  EXPECT_TRUE(event->pos() >= 0);
  engine.appendevent(event);
  EXPECT_EQ(event->pos(), -1);
  EXPECT_FALSE(event->eof);
  EXPECT_EQ(event->searchterm, "");
}

TEST(UndoEngine, ExecuteOutsideTheHistoryReplaysNothing) {
  UndoEngineClass engine;
  Record(engine, 2);
  // -1 and 2 lie directly outside the two recorded events. execute still returns true and notes
  // the index in cureventnum, so its result doesn't tell whether an event was run. It leaves pos
  // alone; moving it is up to undoexecute and redoexecute.
  for (int32_t index : {-1, 2}) {
    EXPECT_TRUE(engine.execute(index));
    EXPECT_EQ(engine.cureventnum, index);
    EXPECT_EQ(engine.pos, 1);
  }
  EXPECT_EQ(engine.getevent(-1), nullptr);
  EXPECT_EQ(engine.getevent(2), nullptr);
  EXPECT_EQ(engine.getevent(1)->tag, "1");
}

TEST(UndoEngine, AppendBuildsAnEventFromItsValuesAndResetForgetsAll) {
  UndoEngineClass engine;
  Record(engine, 3);
  engine.undoexecute();
  // The undo moved pos from 2 to 1, so event 2 is cut and the new one takes its place: still three
  // events, with pos back at 2.
  engine.append(kNoReplay, std::string("a"), true);  // cuts the undone event
  ASSERT_EQ(engine.events.size(), 3u);
  // This refers to an element inside engine.events and is no longer valid once reset empties the
  // list, so its checks come first.
  const auto& built = engine.events.back();
  EXPECT_EQ(built->type, kNoReplay);
  // append takes a type and values but no tag, so the event it builds has an empty one.
  EXPECT_EQ(built->tag, "");
  ASSERT_EQ(built->data.size(), 2u);
  EXPECT_EQ(built->data[0].StringValue(), "a");
  EXPECT_TRUE(built->data[1].BooleanValue());
  EXPECT_EQ(built->pos(), -1);
  EXPECT_EQ(engine.pos, 2);

  engine.reset();
  EXPECT_TRUE(engine.events.empty());
  EXPECT_EQ(engine.pos, -1);
  EXPECT_EQ(engine.cureventnum, -1);
  EXPECT_EQ(engine.undomenutext(), "Can't Undo");
}

TEST(UndoEngine, TextsComeFromTheCatalogueUnderTheClassName) {
  const struct {
    std::string (*getter)();
    const char* key;
    const char* english;
  } texts[] = {
      {&UndoEngineClass::LNG_UNDO_INSERT, "UndoEngineClass.LNG_UNDO_INSERT", "Insert"},
      {&UndoEngineClass::LNG_UNDO_ADD, "UndoEngineClass.LNG_UNDO_ADD", "Add"},
      {&UndoEngineClass::LNG_UNDO_DELETE, "UndoEngineClass.LNG_UNDO_DELETE", "Delete"},
      {&UndoEngineClass::LNG_UNDO_IMPORT, "UndoEngineClass.LNG_UNDO_IMPORT", "Import"},
      {&UndoEngineClass::LNG_UNDO_EDIT, "UndoEngineClass.LNG_UNDO_EDIT", "Edit"},
      {&UndoEngineClass::LNG_CANTREDO, "UndoEngineClass.LNG_CANTREDO", "Can't Redo"},
      {&UndoEngineClass::LNG_CANTUNDO, "UndoEngineClass.LNG_CANTUNDO", "Can't Undo"},
  };
  for (const auto& t : texts) EXPECT_EQ(t.getter(), t.english) << t.key;

  // Looked up afresh at each call, by the full key.
  platform::System::SetLocalizedStrings([](const std::string& key, std::string& text) {
    // rfind with position 0 can match only at the start of the key, which makes it a prefix test.
    // For other keys the function returns false and leaves text untouched.
    if (key.rfind("UndoEngineClass.", 0) != 0 && key != "Language.LNG_UNDO") return false;
    text = "<" + key + ">";
    return true;
  });
  for (const auto& t : texts) EXPECT_EQ(t.getter(), std::string("<") + t.key + ">");
  UndoEngineClass engine;
  EXPECT_EQ(engine.undomenutext(), "<UndoEngineClass.LNG_CANTUNDO>");
  engine.appendevent(Event("Edit"));
  // Only the command word is looked up. The event's tag is added as it stands, so an event keeps
  // the wording it was recorded with when the language changes.
  EXPECT_EQ(engine.undomenutext(), "<Language.LNG_UNDO> Edit");
  // The lookup function is set for the whole process, so leaving it in place would give later
  // tests the bracketed texts. The checks above use EXPECT, which lets the test reach this line
  // even after a failure.
  platform::System::SetLocalizedStrings(nullptr);
  EXPECT_EQ(engine.undomenutext(), "&Undo Edit");
}

// ---- The event's values and cursor ----------------------------------------------------------------

TEST(UndoableEvent, ReadingForwardsAndBackwards) {
  UndoableEventClass event;
  EXPECT_EQ(event.pos(), -1);
  EXPECT_FALSE(event.eof);
  event.appendparam(std::string("A"));
  EXPECT_EQ(event.pos(), 0);  // appending leaves the cursor on the last value
  event.appendparam(std::string("B"));
  EXPECT_EQ(event.pos(), 1);
  // -1 stands before the first value, so the next getparam reads index 0.
  event.Setpos(-1);

  const struct {
    bool forwards;
    const char* value;  // nullptr: nil
    bool eof;
    int32_t pos;
  } steps[] = {
      {true, "A", false, 0}, {true, "B", true, 1},      {true, nullptr, true, 1},
      {false, "A", true, 0}, {false, nullptr, true, 0}, {true, "B", true, 1},
  };
  // The cursor rests on the value last read: getparam steps up before reading, popparam steps
  // down. eof turns true as soon as B, the last value, is read, and reading backwards doesn't
  // clear it. A read that finds nothing leaves the cursor in place, so after the failed step back
  // at 0 the next forward read gives B, not A.
  for (const auto& s : steps) {
    const platform::Variant v = s.forwards ? event.getparam() : event.popparam();
    if (s.value)
      EXPECT_EQ(v.StringValue(), s.value);
    else
      EXPECT_TRUE(v.IsNull());
    EXPECT_EQ(event.eof, s.eof);
    EXPECT_EQ(event.pos(), s.pos);
  }
  event.Setpos(1);
  // Setpos clears eof even when it places the cursor on the last value.
  EXPECT_FALSE(event.eof);
}

TEST(UndoableEvent, EmptyEventReadsNilAtItsEnd) {
  UndoableEventClass event;
  EXPECT_TRUE(event.getparam().IsNull());
  EXPECT_TRUE(event.eof);
  EXPECT_EQ(event.pos(), -1);
  event.appendparam();  // no values: only the cursor
  EXPECT_EQ(event.pos(), -1);
  EXPECT_TRUE(event.popparam().IsNull());
}

TEST(UndoableEvent, ArraysAndReplacingValues) {
  UndoableEventClass event;
  event.appendparam(1, 2, 3);
  event.Setpos(-1);
  // Starts with one value to show that the call adds to the array: one held plus three read makes
  // four.
  std::vector<platform::Variant> values{platform::Variant(0)};
  event.readparamarray(values);  // keeps what the array held
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[3].IntegerValue(), 3);
  // The cursor doesn't follow the copying to the end, so a getparam after this would read the
  // second value again.
  EXPECT_EQ(event.pos(), 0);  // on the first value copied
  event.Setpos(2);
  event.readparamarray(values);  // nothing left
  EXPECT_EQ(values.size(), 4u);
  EXPECT_EQ(event.pos(), 2);

  // Overwrites from the cursor; values past the end are dropped, never appended.
  event.Setpos(1);
  // Writing starts on the cursor itself, not after it: 20 goes to index 1, 30 to index 2, and 40
  // has no place.
  event.setparamarray({20, 30, 40});
  ASSERT_EQ(event.data.size(), 3u);
  EXPECT_EQ(event.data[0].IntegerValue(), 1);
  EXPECT_EQ(event.data[1].IntegerValue(), 20);
  EXPECT_EQ(event.data[2].IntegerValue(), 30);
  // Values that fall before the data are dropped too: 7 and 8 belong to positions -2 and -1, so
  // only 9 lands, at index 0.
  event.Setpos(-2);
  event.setparamarray({7, 8, 9});
  EXPECT_EQ(event.data[0].IntegerValue(), 9);

  // setcurparam replaces the value last read, and nothing outside the data.
  event.Setpos(-1);
  event.getparam();
  event.setcurparam(std::string("first"));
  EXPECT_EQ(event.data[0].StringValue(), "first");
  EXPECT_EQ(event.pos(), 0);
  // With three values, the valid positions are 0 to 2. Setpos accepts the others as well, so
  // setcurparam has to check the range itself.
  for (int32_t outside : {-1, 3, 100}) {
    event.Setpos(outside);
    event.setcurparam(std::string("no"));
  }
  ASSERT_EQ(event.data.size(), 3u);
  for (const auto& v : event.data) EXPECT_NE(v.StringValue(), "no");
  // Stepping back from 7 gives 6, still past the last value, so the result is nil.
  event.Setpos(7);
  EXPECT_TRUE(event.popparam().IsNull());  // a cursor past the end never reads outside

  // An ordinary method called by name, not the C++ destructor: it empties data, and the event can
  // still be used afterwards.
  event.destuctor();
  EXPECT_TRUE(event.data.empty());
}

}  // namespace
