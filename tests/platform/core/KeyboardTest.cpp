/*
 * Feeds key and modifier states into the keyboard tracker and reads them back through its getters.
 * The tracker is reached through static calls, so its state would carry over from one test to the
 * next; the fixture releases everything after each test.
 */
#include <gtest/gtest.h>

#include "platform/core/Keyboard.h"

using platform::Keyboard;
namespace MacKey = platform::MacKey;

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  // Runs even when an assertion has ended the test early, so no key stays held.
  void TearDown() override { Keyboard::ReleaseAll(); }
};

}  // namespace

TEST_F(KeyboardTest, ModifiersReadTheTracker) {
  struct Case {
    bool command, option, shift, control;
  };
  // Each modifier is on alone once, so a getter that reads the wrong flag fails.
  const Case cases[] = {{false, false, false, false}, {true, false, false, false},
                        {false, true, false, false},  {false, false, true, false},
                        {false, false, false, true},  {true, true, true, true}};
  for (const auto& c : cases) {
    Keyboard::SetModifierState(c.command, c.option, c.shift, c.control);
    EXPECT_EQ(Keyboard::CommandKey(), c.command);
    EXPECT_EQ(Keyboard::AsyncCommandKey(), c.command);
    EXPECT_EQ(Keyboard::OptionKey(), c.option);
    EXPECT_EQ(Keyboard::AsyncOptionKey(), c.option);
    EXPECT_EQ(Keyboard::ShiftKey(), c.shift);
    EXPECT_EQ(Keyboard::AsyncShiftKey(), c.shift);
    EXPECT_EQ(Keyboard::ControlKey(), c.control);
    EXPECT_EQ(Keyboard::AsyncControlKey(), c.control);
  }
}

TEST_F(KeyboardTest, HeldKeysByMacVirtualKeyCode) {
  // The literal code is used beside MacKey::K to pin the constant's value.
  EXPECT_FALSE(Keyboard::AsyncKeyDown(0x28));
  Keyboard::SetKeyDown(MacKey::K, true);
  EXPECT_TRUE(Keyboard::AsyncKeyDown(0x28));  // K
  EXPECT_FALSE(Keyboard::AsyncKeyDown(MacKey::L));
  Keyboard::SetKeyDown(MacKey::A, true);  // code 0 is a real key
  EXPECT_TRUE(Keyboard::AsyncKeyDown(0));
  Keyboard::SetKeyDown(MacKey::K, false);
  EXPECT_FALSE(Keyboard::AsyncKeyDown(MacKey::K));
  EXPECT_TRUE(Keyboard::AsyncKeyDown(MacKey::A));

  // -1 and Last + 1 are the nearest codes on either side of the valid range.
  for (int32_t bad : {-1, MacKey::Last + 1, 100000}) {
    Keyboard::SetKeyDown(bad, true);  // ignored, no crash
    EXPECT_FALSE(Keyboard::AsyncKeyDown(bad));
  }
  Keyboard::SetModifierState(true, true, true, true);
  // A is still held from above, so this has to clear held keys as well as modifiers.
  Keyboard::ReleaseAll();
  EXPECT_FALSE(Keyboard::AsyncKeyDown(MacKey::A));
  EXPECT_FALSE(Keyboard::CommandKey());
}
