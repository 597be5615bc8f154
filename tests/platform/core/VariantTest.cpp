/*
 * Checks the variant type: which kind a value gets, how it converts to numbers, text, booleans and
 * colours, how a stored object is read back by class, and whether equality and hash agree. In the
 * cases here, a conversion that has no sensible result gives zero, empty text, a null pointer or
 * the nearest limit instead of an error. The small structs supply objects inside and outside the
 * Object hierarchy for these checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <unordered_set>

#include "platform/core/Variant.h"

using platform::Color;
using platform::Variant;

namespace {

struct Shape : platform::Object {
  int sides = 0;
};
struct Square : Shape {
  // A plain Shape has 0 sides, so reading 4 through a Shape pointer shows that it points to the
  // Square that was stored.
  Square() { sides = 4; }
};
struct Plain {  // not derived from Object
  int value = 7;
};

}  // namespace

TEST(Variant, KindsOfConstructedValues) {
  EXPECT_EQ(Variant().Type(), Variant::TypeNil);
  EXPECT_EQ(Variant(nullptr).Type(), Variant::TypeNil);
  EXPECT_EQ(Variant(std::shared_ptr<Plain>()).Type(), Variant::TypeNil);  // a nil object is nil
  // The C++ type decides the kind, not the size of the number: the same 5 is an Integer as int and
  // a Long as int64_t.
  EXPECT_EQ(Variant(5).Type(), Variant::TypeInteger);
  EXPECT_EQ(Variant(int64_t{5}).Type(), Variant::TypeLong);
  EXPECT_EQ(Variant(size_t{5}).Type(), Variant::TypeLong);
  EXPECT_EQ(Variant(2.5).Type(), Variant::TypeDouble);
  EXPECT_EQ(Variant(true).Type(), Variant::TypeBoolean);
  EXPECT_EQ(Variant("text").Type(), Variant::TypeString);  // not a boolean
  EXPECT_EQ(Variant(std::string("text")).Type(), Variant::TypeString);
  EXPECT_EQ(Variant(Color{1, 2, 3}).Type(), Variant::TypeColor);
  EXPECT_EQ(Variant(std::make_shared<Plain>()).Type(), Variant::TypeObject);
  EXPECT_TRUE(Variant(3).IsNumeric());
  EXPECT_FALSE(Variant("3").IsNumeric());
}

TEST(Variant, Conversions) {
  struct Case {
    Variant value;
    int32_t integer;
    double dbl;
    const char* text;
    bool boolean;
  };
  // 2^40 stops at INT32_MAX as an integer but stays whole as a double and as text. Text counts as
  // a number by its leading part, so "  12.5kg" gives 12.5 and then 12. "TRUE" is true although
  // its number is 0. A colour packs red highest: 0x12, 0x34, 0x56 give 0x123456.
  const Case cases[] = {
      {Variant(), 0, 0, "", false},
      {Variant(42), 42, 42, "42", true},
      {Variant(int64_t{1} << 40), INT32_MAX, 1099511627776.0, "1099511627776", true},
      {Variant(-2.75), -2, -2.75, "-2.75", true},
      {Variant(std::nan("")), 0, std::nan(""), "NaN", true},
      {Variant(1e20), INT32_MAX, 1e20, "1e+20", true},
      {Variant("  12.5kg"), 12, 12.5, "  12.5kg", true},
      {Variant("abc"), 0, 0, "abc", false},
      {Variant("TRUE"), 0, 0, "TRUE", true},
      {Variant("0"), 0, 0, "0", false},
      {Variant("&h10"), 16, 16, "&h10", true},
      {Variant(true), 1, 1, "True", true},
      {Variant(false), 0, 0, "False", false},
      {Variant(Color{0x12, 0x34, 0x56}), 0x123456, 0x123456, "&h00123456", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.IntegerValue(), c.integer) << c.text;
    // NaN is not equal even to itself, so it cannot go through the comparison below.
    if (std::isnan(c.dbl)) {
      EXPECT_TRUE(std::isnan(c.value.DoubleValue()));
    } else {
      EXPECT_DOUBLE_EQ(c.value.DoubleValue(), c.dbl) << c.text;
    }
    EXPECT_EQ(c.value.StringValue(), c.text);
    EXPECT_EQ(c.value.BooleanValue(), c.boolean) << c.text;
  }
  EXPECT_EQ(Variant(int64_t{1} << 40).Int64Value(), int64_t{1} << 40);
  EXPECT_EQ(Variant(-1e300).Int64Value(), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(Variant(0x00FF8000).ColorValue(), (Color{0xFF, 0x80, 0x00}));
  EXPECT_EQ(Variant("&h00FF8000").ColorValue(), (Color{0xFF, 0x80, 0x00}));
  EXPECT_EQ(Variant("#0000FF").ColorValue(), (Color{0, 0, 0xFF}));
  // A colour survives the way through its own text, here "&h00090807".
  EXPECT_EQ(Variant(Variant(Color{9, 8, 7}).StringValue()).ColorValue(), (Color{9, 8, 7}));
  EXPECT_EQ(Variant().ColorValue(), Color{});
}

TEST(Variant, ObjectValueCastsThroughObjectOrMatchesTheExactType) {
  auto square = std::make_shared<Square>();
  const Variant v(square);
  EXPECT_EQ(v.ObjectValue<Square>(), square);
  EXPECT_EQ(v.ObjectValue<Shape>()->sides, 4);  // a base class
  EXPECT_EQ(v.ObjectValue<platform::Object>(), square);
  EXPECT_EQ(v.ObjectValue<Plain>(), nullptr);

  // Stored through its base, read back as what it is.
  const Variant asBase{std::shared_ptr<Shape>(square)};
  EXPECT_EQ(asBase.ObjectValue<Square>(), square);

  auto plain = std::make_shared<Plain>();
  const Variant p(plain);
  EXPECT_EQ(p.ObjectValue<Plain>()->value, 7);
  // Plain has no Object base to cast through, so asking for another class gives null, while
  // RawObject returns the pointer without asking for a class.
  EXPECT_EQ(p.ObjectValue<Square>(), nullptr);
  EXPECT_EQ(p.RawObject(), plain);

  EXPECT_EQ(Variant(5).ObjectValue<Plain>(), nullptr);
  EXPECT_EQ(Variant().RawObject(), nullptr);
  EXPECT_EQ(p.IntegerValue(), 0);
  EXPECT_EQ(p.StringValue(), "");
}

TEST(Variant, EqualityAndHashAgree) {
  auto a = std::make_shared<Plain>();
  auto b = std::make_shared<Plain>();
  struct Case {
    Variant x, y;
    bool equal;
  };
  // Numbers are equal by value across kinds, but not to text, booleans or colours that would
  // convert to them. 9007199254740993 is 2^53 + 1 and would round to its neighbour as a double, so
  // the pair must not be compared as doubles. Objects are equal by identity: a and b both hold 7
  // and still differ.
  const Case cases[] = {
      {Variant(), Variant(), true},
      {Variant(1), Variant(int64_t{1}), true},
      {Variant(1), Variant(1.0), true},
      {Variant(int64_t{9007199254740993}), Variant(9007199254740992.0), false},
      {Variant(1), Variant(1.5), false},
      {Variant("abc"), Variant("ABC"), true},
      {Variant("1"), Variant(1), false},
      {Variant(true), Variant(1), false},
      {Variant(true), Variant(true), true},
      {Variant(Color{1, 2, 3}), Variant(Color{1, 2, 3}), true},
      {Variant(Color{1, 2, 3}), Variant(0x010203), false},
      {Variant(a), Variant(a), true},
      {Variant(a), Variant(b), false},
      {Variant(), Variant(0), false},
      {Variant(), Variant(""), false},
      {Variant(0.0), Variant(-0.0), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.x == c.y, c.equal) << c.x.StringValue() << " / " << c.y.StringValue();
    EXPECT_EQ(c.y == c.x, c.equal);
    if (c.equal) {
      // Hash containers need equal values to hash alike, so 1 and 1.0 must agree, as must 0.0 and
      // -0.0 in spite of their different bits.
      EXPECT_EQ(c.x.Hash(), c.y.Hash()) << c.x.StringValue();
    }
  }
  std::unordered_set<Variant> set{Variant("Clip"), Variant(3)};
  // The lookup succeeds only if hash and equality both ignore case; the next line asks the same of
  // an integer and a double.
  EXPECT_EQ(set.count(Variant("CLIP")), 1u);
  EXPECT_EQ(set.count(Variant(3.0)), 1u);
  EXPECT_EQ(set.count(Variant("3")), 0u);
}
