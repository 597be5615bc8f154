// The project window's menu binding and its enabling of Save, Undo and Redo.
#include <gtest/gtest.h>

#include <string>

#include "app/MenuBar1.h"
#include "model/UndoEngineClass.h"
#include "platform/ui/MenuItem.h"
#include "project_window/ProjectWindowFixture.h"
#include "services/Language.h"

namespace {

// These tests look at the shared menu bar as it appears for the fixture's project window. The
// window supplies the handlers, its undo engine supplies the state of Undo and Redo, and its
// changed flag decides about Save.
class MenuBindingTest : public pwtest::ProjectWindowFixture {
 protected:
  // Enabled state and text are refreshed for this window before each lookup. Fetch the item again
  // after every action, as the tests do, or the old state may be read.
  platform::MenuItemPtr Item(const std::string& name) {
    MenuBar1::Instance().UpdateEnabling(w.get());
    return MenuBar1::Instance().FindItem(name);
  }
};

TEST_F(MenuBindingTest, WindowBindsItsFileAndEditCommands) {
  for (const char* name : {"FileSave", "FileSaveAs", "FileImport", "EditUndo", "EditRedo"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(w->HasMenuHandler(name));
    EXPECT_TRUE(MenuBar1::Instance().FindItem(name)) << "the bound item exists";
  }
}

TEST_F(MenuBindingTest, UndoAndRedoFollowTheEngine) {
  NewClip("a");
  NewClip("b");
  w->UpdateSpotLibraryListbox();
  // Adding the clips may have marked the project as changed. Save is expected to be disabled at
  // first, so the flag is cleared.
  w->SetProjectDirty(false);

  EXPECT_FALSE(Item("EditUndo")->Enabled());
  EXPECT_EQ(Item("EditUndo")->Text(), UndoEngineClass::LNG_CANTUNDO());
  EXPECT_FALSE(Item("EditRedo")->Enabled());
  EXPECT_EQ(Item("EditRedo")->Text(), UndoEngineClass::LNG_CANTREDO());
  EXPECT_FALSE(Item("FileSave")->Enabled()) << "nothing to save";
  EXPECT_TRUE(Item("FileSaveAs")->Enabled());

  // The name given to the undo step shows up again in the menu text, behind the word for Undo and
  // later behind the word for Redo.
  w->UndoSaveList("Check");
  EXPECT_TRUE(Item("EditUndo")->Enabled());
  EXPECT_EQ(Item("EditUndo")->Text(), Language::LNG_UNDO() + " Check");

  // This was the only step, so choosing Undo empties the undo side and fills the redo side.
  Item("EditUndo")->Choose(w.get());
  EXPECT_TRUE(w->ProjectDirty) << "an undo that ran changes the project";
  EXPECT_TRUE(Item("FileSave")->Enabled());
  EXPECT_FALSE(Item("EditUndo")->Enabled());
  EXPECT_TRUE(Item("EditRedo")->Enabled());
  EXPECT_EQ(Item("EditRedo")->Text(), Language::LNG_REDO() + " Check");

  Item("EditRedo")->Choose(w.get());
  EXPECT_TRUE(Item("EditUndo")->Enabled());
  EXPECT_FALSE(Item("EditRedo")->Enabled());
  // After one undo and one redo the list shows both clips again in their first order.
  EXPECT_EQ(RowIDs(), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
