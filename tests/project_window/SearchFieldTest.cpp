// The search box: its clear button, the textchanged event it raises for every change, and its
// focus frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/EditField.h"
#include "platform/ui/Rectangle.h"
#include "project_window/ProjectWindowFixture.h"
#include "project_window/ccSearch.h"
#include "services/Globals.h"
#include "support/UiScript.h"

namespace {

const bool installed = tessatest::InstallUnscriptedDialogCheck();

using SearchFieldTest = pwtest::ProjectWindowFixture;

TEST_F(SearchFieldTest, ClearButtonShowsWhileThereIsText) {
  ccSearch& search = *w->ccSearch1;
  EXPECT_FALSE(search.cnvClear->Visible());
  struct Step {
    std::string text;
    bool button;
  };
  for (const Step& s : {Step{"b", true}, Step{"be", true}, Step{"", false}, Step{"   ", true}}) {
    SCOPED_TRACE("'" + s.text + "'");
    search.EditField1->SetText(s.text);
    EXPECT_EQ(search.cnvClear->Visible(), s.button);
  }
}

TEST_F(SearchFieldTest, EveryChangeRaisesTextchangedAndRefillsTheList) {
  NewClip("1")->spottitle = "apple";
  NewClip("2")->spottitle = "banana";
  NewClip("3")->spottitle = "cherry";
  w->UpdateSpotLibraryListbox();
  ccSearch& search = *w->ccSearch1;
  std::vector<std::string> raised;
  std::vector<std::vector<std::string>> listed;
  search.Ontextchanged = [&](const std::string& text) {
    raised.push_back(text);
    w->ccSearch1_textchanged(text);
    listed.push_back(RowIDs());
  };
  // Typing two letters refills twice: first for one letter, then for both.
  search.EditField1->SetText("a");
  search.EditField1->SetText("an");
  EXPECT_EQ(raised, (std::vector<std::string>{"a", "an"}));
  EXPECT_EQ(listed, (std::vector<std::vector<std::string>>{{"1", "2"}, {"2"}}));

  // The clear button empties the field, hides itself and lists every clip again; its mouse-down is
  // not claimed.
  EXPECT_FALSE(search.cnvClear->Event_MouseDown(3, 3));
  EXPECT_EQ(search.text(), "");
  EXPECT_FALSE(search.cnvClear->Visible());
  EXPECT_EQ(raised.back(), "");
  EXPECT_EQ(RowIDs(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(w->SearchTerm, "");
}

TEST_F(SearchFieldTest, FocusFrame) {
  ccSearch& search = *w->ccSearch1;
  EXPECT_EQ(search.RoundRectangle1->BorderColor(), (platform::Color{135, 135, 135}));
  search.EditField1->Event_GotFocus();
  EXPECT_EQ(search.RoundRectangle1->BorderColor(), (platform::Color{100, 140, 180}));
  search.EditField1->Event_LostFocus();
  EXPECT_EQ(search.RoundRectangle1->BorderColor(), Globals::DarkGrey);
}

}  // namespace
