/*
 * Checks which clip of a project counts as its buffer movie, a choice kept as the useasbufer mark
 * on the clips themselves. SetBufferMovie moves the mark by ID, GetBufferMovieSpot picks the first
 * marked clip that is also checked, and ClearBufferMovie unmarks just the clip that lookup
 * returns. Several clips can carry the mark at once, and the tests pin down what happens then.
 */
#include <gtest/gtest.h>

#include "model/ClipListFixture.h"

namespace {

using BufferClip = mdltest::ClipListFixture;

// Marks come in the order the dictionary yields its clips; the tables below rely on this being the
// order of adding, so position 0 is clip "1".
std::vector<bool> Marks(wndProject& w) {
  std::vector<bool> marks;
  for (const platform::Variant& v : w.spots->Values())
    marks.push_back(v.ObjectValue<SpotClass>()->useasbufer);
  return marks;
}

TEST_F(BufferClip, SetMarksOneClipOrClearsOne) {
  const struct {
    const char* what;
    std::vector<bool> before;
    const char* id;
    bool flag;
    std::vector<bool> after;
  } cases[] = {
      {"mark one, clear the others", {true, false, true}, "2", true, {false, true, false}},
      {"mark an unknown ID clears all", {true, true, false}, "99", true, {false, false, false}},
      {"clear one mark", {true, false, true}, "3", false, {true, false, false}},
      {"clear an unmarked clip", {true, false, true}, "2", false, {true, false, true}},
      {"clear an unknown ID", {true, false, true}, "99", false, {true, false, true}},
  };
  for (const auto& c : cases) {
    // Emptied so that the IDs can start from "1" again in each case.
    w->spots->Clear();
    for (size_t i = 0; i < c.before.size(); ++i) NewClip(std::to_string(i + 1))->useasbufer = c.before[i];
    w->SetBufferMovie(c.id, c.flag);
    EXPECT_EQ(Marks(*w), c.after) << c.what;
  }
}

TEST_F(BufferClip, OnlyAMarkedCheckedClipIsTheBuffer) {
  EXPECT_EQ(w->GetBufferMovieSpot(), nullptr);
  w->ClearBufferMovie();  // an empty project: nothing to clear

  const SpotClassPtr hidden = NewClip("1", SpotClass::kMovie, false);
  hidden->useasbufer = true;
  EXPECT_EQ(w->GetBufferMovieSpot(), nullptr);
  w->ClearBufferMovie();
  EXPECT_TRUE(hidden->useasbufer);  // not the buffer clip, so its mark stays

  const SpotClassPtr first = NewClip("2");
  const SpotClassPtr second = NewClip("3");
  first->useasbufer = second->useasbufer = true;
  EXPECT_EQ(w->GetBufferMovieSpot(), first);  // the first the dictionary yields
  w->ClearBufferMovie();
  EXPECT_FALSE(first->useasbufer);
  EXPECT_TRUE(second->useasbufer);
  EXPECT_TRUE(hidden->useasbufer);
  EXPECT_EQ(w->GetBufferMovieSpot(), second);

  w->SetBufferMovie("2", true);
  EXPECT_EQ(w->GetBufferMovieSpot(), first);
  // Setting a buffer takes the mark from unchecked clips too, unlike ClearBufferMovie, which left
  // this one alone above.
  EXPECT_FALSE(hidden->useasbufer);
  EXPECT_FALSE(second->useasbufer);
}

TEST_F(BufferClip, CopiesOfTheBufferAreMarkedToo) {
  const SpotClassPtr buffer = NewClip("1");
  w->SetBufferMovie("1", true);
  // The clone takes over the mark along with the rest, so two clips are marked until
  // SetBufferMovie names one of them.
  SpotClassPtr copy = buffer->clone();
  copy->ID = "2";
  w->spots->SetValue(copy->ID, copy);
  EXPECT_TRUE(copy->useasbufer);
  EXPECT_EQ(w->GetBufferMovieSpot(), buffer);
  w->SetBufferMovie("2", true);
  EXPECT_EQ(w->GetBufferMovieSpot(), copy);
  EXPECT_FALSE(buffer->useasbufer);
}

}  // namespace
