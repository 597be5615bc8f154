/*
 * Tests how a ReelClass record starts out, how it is copied and how ids are taken out of its
 * spotid list. Each test builds its own records, so none depends on what another left behind. The
 * clone test first fills the fields with values unlike the defaults, so one left out of the copy
 * shows up as a mismatch.
 */
#include "model/ReelClass.h"

#include <gtest/gtest.h>

namespace {

TEST(ReelClass, NewRecordIsEmpty) {
  const ReelClass r;
  for (const std::string* text :
       {&r.name, &r.description, &r.id, &r.Print_MenuHeaderText, &r.Print_MenuFooterText,
        &r.Print_MenuFooterStyle, &r.Print_MenuHeaderStyle, &r.Print_MenuAlignData})
    EXPECT_TRUE(text->empty());
  EXPECT_EQ(r.creationdate, 0.0);
  EXPECT_EQ(r.modifieddate, 0.0);
  EXPECT_TRUE(r.spotid.empty());
}

TEST(ReelClass, CloneCopiesEveryFieldWithItsOwnList) {
  ReelClass r;
  r.name = "Library 1";
  r.description = "desc";
  r.creationdate = 100;
  r.modifieddate = 200;
  r.spotid = {"1", "2", "3"};
  r.id = "77";
  r.Print_MenuHeaderText = "head";
  r.Print_MenuFooterText = "foot";
  r.Print_MenuFooterStyle = "fs";
  r.Print_MenuHeaderStyle = "hs";
  r.Print_MenuAlignData = "align";

  const ReelClassPtr c = r.clone();
  EXPECT_EQ(c->name, "Library 1");
  EXPECT_EQ(c->description, "desc");
  EXPECT_EQ(c->creationdate, 100);
  EXPECT_EQ(c->modifieddate, 200);
  EXPECT_EQ(c->spotid, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(c->id, "77");
  EXPECT_EQ(c->Print_MenuHeaderText, "head");
  EXPECT_EQ(c->Print_MenuFooterText, "foot");
  EXPECT_EQ(c->Print_MenuFooterStyle, "fs");
  EXPECT_EQ(c->Print_MenuHeaderStyle, "hs");
  EXPECT_EQ(c->Print_MenuAlignData, "align");

  // If both records shared one vector, these edits would reach the source. The copy ends as 2, 3,
  // 4.
  c->spotid.push_back("4");
  c->removespotid("1");
  EXPECT_EQ(r.spotid, (std::vector<std::string>{"1", "2", "3"}));
}

TEST(ReelClass, RemovespotidRemovesEveryMatchAndKeepsOrder) {
  const struct {
    std::vector<std::string> before;
    const char* id;
    std::vector<std::string> after;
  } cases[] = {
      {{"12", "7", "12"}, "12", {"7"}},
      {{"1", "2", "3", "2", "4"}, "2", {"1", "3", "4"}},
      {{"1", "2"}, "9", {"1", "2"}},
      {{}, "1", {}},
      {{"5", "5"}, "5", {}},
      {{"12", "120", "012"}, "12", {"120", "012"}},  // whole texts only
  };
  // The row with two adjacent 5s catches a loop that erases while stepping forwards: the second 5
  // moves into the erased place and would be skipped.
  for (const auto& c : cases) {
    ReelClass r;
    r.spotid = c.before;
    r.removespotid(c.id);
    EXPECT_EQ(r.spotid, c.after) << c.id;
  }
}

}  // namespace
