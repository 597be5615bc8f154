/*
 * Builds drags of several items and checks that text, files and raw data belong to the item that
 * was current when they were set. Adding an item makes it the current one; Rewind goes back to the
 * first and NextItem steps on until it returns false. Copies must not share items, and a
 * moved-from drag goes back to a single item.
 */
#include "platform/ui/DragItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/FolderItem.h"

namespace {

using platform::DragItem;

TEST(DragItemTest, ItemsAreWalkedInOrderAndEachKeepsItsOwnData) {
  DragItem drag(1, 2, 3, 4);
  EXPECT_EQ(drag.ItemCount(), 1);
  EXPECT_FALSE(drag.FolderItemAvailable());
  EXPECT_FALSE(drag.TextAvailable());
  EXPECT_FALSE(drag.RawDataAvailable("lvpd"));
  drag.SetPrivateRawData("lvpd", "first");
  drag.AddItem(0, 0, 10, 10);
  drag.SetText("");  // an empty text is still a text
  drag.AddItem(0, 0, 10, 10);
  drag.SetFolderItem(platform::FolderItem::FromPath("/tmp/some file.mov"));
  drag.SetRawData("lvpd", "third");
  drag.SetRawData("lvpd", "third again");  // replaces
  EXPECT_EQ(drag.ItemIndex(), 2);
  // At the last item NextItem returns false and leaves the index where it is.
  EXPECT_FALSE(drag.NextItem());
  EXPECT_EQ(drag.ItemIndex(), 2);

  drag.Rewind();
  struct Expected {
    bool file, text, raw;
    std::string data;
  };
  const Expected expected[] = {
      {false, false, true, "first"}, {false, true, false, ""}, {true, false, true, "third again"}};
  int32_t i = 0;
  // Rewind already stands on the first item, so the body has to run before the first NextItem.
  do {
    SCOPED_TRACE(i);
    // Stops before the table is read past its end if NextItem keeps returning true.
    ASSERT_LT(i, 3);
    EXPECT_EQ(drag.FolderItemAvailable(), expected[i].file);
    EXPECT_EQ(drag.TextAvailable(), expected[i].text);
    EXPECT_EQ(drag.RawDataAvailable("lvpd"), expected[i].raw);
    EXPECT_EQ(drag.RawData("lvpd"), expected[i].data);
    EXPECT_FALSE(drag.RawDataAvailable("LVPD"));  // flavours are exact
    ++i;
  } while (drag.NextItem());
  EXPECT_EQ(i, 3);
  drag.Rewind();
  EXPECT_EQ(drag.Left(), 1);
  EXPECT_EQ(drag.Height(), 4);
}

TEST(DragItemTest, CopiesAreIndependent) {
  DragItem a;
  a.SetText("a");
  DragItem b = a;
  b.SetText("b");
  b.AddItem(0, 0, 0, 0);
  EXPECT_EQ(a.Text(), "a");
  EXPECT_EQ(a.ItemCount(), 1);
  DragItem c = std::move(b);
  EXPECT_EQ(c.ItemCount(), 2);
  EXPECT_EQ(b.ItemCount(), 1);  // a moved-from item is empty but usable
  b.SetText("still usable");
  EXPECT_EQ(b.Text(), "still usable");
}

}  // namespace
