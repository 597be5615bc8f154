/*
 * Pins down the text functions: comparing and hashing without regard to case, searching and
 * slicing, trimming, replacing, splitting, and converting between numbers and text. Most tests run
 * a table of cases through one or two functions and stream the input into the failure message.
 * Positions and lengths count characters, not bytes, and text outside ASCII is spelled as byte
 * escapes. The tests share nothing but the constant kMixed, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Text.h"

using namespace platform;

namespace {
// "Grüße 日本 😀": letters of two, three and four UTF-8 bytes.
const std::string kMixed =
    "Gr\xC3\xBC\xC3\x9F"
    "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80";
}  // namespace

TEST(Text, CaseInsensitiveComparison) {
  struct Case {
    std::string a, b;
    int32_t sign;
  };
  // A text that is the beginning of another sorts before it. Digits compare as characters, not as
  // numbers: "Take 10" comes before "take 9" because '1' is below '9'.
  const Case cases[] = {
      {"abc", "ABC", 0},   {"\xC3\x84rger", "\xC3\xA4RGER", 0},  // Ärger / äRGER
      {"a", "B", -1},      {"b", "A", 1},
      {"abc", "abcd", -1}, {"", "", 0},
      {"", "a", -1},       {"Take 10", "take 9", -1},
  };
  for (const auto& c : cases) {
    // The result is compared exactly, so CompareText has to return -1, 0 or 1, not just any number
    // of the right sign. The swapped call must give the opposite.
    EXPECT_EQ(CompareText(c.a, c.b), c.sign) << c.a << " / " << c.b;
    EXPECT_EQ(CompareText(c.b, c.a), -c.sign) << c.b << " / " << c.a;
    EXPECT_EQ(TextEquals(c.a, c.b), c.sign == 0);
  }
  EXPECT_NE(CompareTextBinary("abc", "ABC"), 0);
  // The literals are cut in two because a hex escape takes in every hex digit after it: in one
  // piece, \x84BC would be a single escape.
  EXPECT_EQ(LowerText("\xC3\x84"
                      "BC"),
            "\xC3\xA4"
            "bc");
  // Upper case can have more characters than its source: the one letter ß becomes two, so six
  // characters turn into seven.
  EXPECT_EQ(UpperText("stra\xC3\x9F"
                      "e"),
            "STRASSE");
  EXPECT_EQ(FoldCase("MUXED"), FoldCase("Muxed"));
}

TEST(Text, InStrCountsCharactersAndIgnoresCase) {
  struct Case {
    int32_t start;
    std::string source, find;
    int32_t expected;
  };
  // Positions start at 1, and 0 means not found. The start itself is searched: from 8 the "o" at 8
  // is found, from 9 there is none left. A start below 1 acts as 1, and an empty search text is
  // not found.
  const Case cases[] = {
      {1, "Hello World", "world", 7},
      {1, "Hello World", "o", 5},
      {6, "Hello World", "o", 8},
      {8, "Hello World", "o", 8},
      {9, "Hello World", "o", 0},
      {0, "Hello", "h", 1},
      {-5, "Hello", "h", 1},
      {99, "Hello", "h", 0},
      {1, "Hello", "", 0},
      {1, "", "a", 0},
      {1, "abc", "abcd", 0},
      {1, kMixed, "\xE6\x9C\xAC", 8},  // 本 is the eighth character
      {1, kMixed,
       "\xC3\x9C\xC3\x9F"
       "E",
       3},  // "ÜßE" matches "üße"
      {1, kMixed, "\xF0\x9F\x98\x80", 10},
      {1, "Stereo, 2 Channels, Muxed", "MUXED", 21},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InStr(c.start, c.source, c.find), c.expected)
        << c.source << " / " << c.find << " from " << c.start;
  }
  EXPECT_EQ(InStr("Stereo", "REO"), 4);
  EXPECT_TRUE(Contains("Mono, No Audio", "no audio"));
  EXPECT_FALSE(Contains("Mono", ""));
}

TEST(Text, LenLeftRightMidCountCharacters) {
  // Ten characters, but 19 bytes, so a function that counted bytes would fail here and in the
  // slices below.
  EXPECT_EQ(Len(kMixed), 10);
  EXPECT_EQ(Len(""), 0);
  EXPECT_EQ(Left(kMixed, 4), "Gr\xC3\xBC\xC3\x9F");
  EXPECT_EQ(Left(kMixed, 0), "");
  EXPECT_EQ(Left(kMixed, -1), "");
  EXPECT_EQ(Left(kMixed, 100), kMixed);
  EXPECT_EQ(Right(kMixed, 1), "\xF0\x9F\x98\x80");
  EXPECT_EQ(Right(kMixed, 4), "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80");
  EXPECT_EQ(Right(kMixed, 100), kMixed);
  EXPECT_EQ(Right(kMixed, 0), "");
  struct Case {
    int32_t start, length;  // length -1: the one-argument form
    std::string expected;
  };
  // A start below 1 moves to the first character without shortening the length: start 0 with
  // length 2 gives "Gr", not "G". A start past the tenth character gives empty text.
  const Case cases[] = {
      {3, 2, "\xC3\xBC\xC3\x9F"},
      {7, 2, "\xE6\x97\xA5\xE6\x9C\xAC"},
      {7, -1, "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
      {10, 5, "\xF0\x9F\x98\x80"},
      {11, 1, ""},
      {0, 2, "Gr"},
      {-3, 1, "G"},
      {2, 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.length < 0 ? Mid(kMixed, c.start) : Mid(kMixed, c.start, c.length), c.expected)
        << c.start << "," << c.length;
  }
  // The loop above sends its negative lengths to the one-argument form, so passing one to the
  // other form needs this check of its own.
  EXPECT_EQ(Mid("abcdef", 3, -2), "cdef");  // a negative length reads to the end
}

// The hash that lets texts serve as keys ignoring case must agree with the comparison, also where a
// letter folds to one of another length (the Kelvin sign to "k", long s to "s") and across the
// eight-byte steps the fast paths take.
TEST(Text, FoldedHashAgreesWithTheComparison) {
  struct Case {
    std::string a, b;
    bool equal;
  };
  // Twelve-byte texts such as "clip12345678" fill one eight-byte step and leave four bytes over.
  // '@' and '`', like '[' and '{', differ only in the bit 0x20 that also separates 'A' from 'a',
  // so folding must test for letters before it touches that bit.
  const Case cases[] = {
      {"clip12345678", "CLIP12345678", true},
      {"Take-Seven-Eight", "take-seven-eighT", true},
      {"\xE2\x84\xAA"  // Kelvin sign
       "elvin",
       "kelvin", true},
      {"long-prefix-\xC5\xBF"  // long s
       "uffix",
       "LONG-PREFIX-SUFFIX", true},
      {"\xC3\x84rger und \xC3\x84rger", "\xC3\xA4RGER UND \xC3\xA4RGER", true},
      {"\xCE\xA3\xCE\xB9\xCF\x83\xCF\x8D\xCF\x86\xCE\xBF\xCF\x82",  // ΣΙσύφος / σισύφοσ
       "\xCF\x83\xCE\xB9\xCF\x83\xCF\x8D\xCF\x86\xCE\xBF\xCF\x83", true},
      {"a\xFF"
       "bcdefghij",
       "A\xFF"
       "BCDEFGHIJ",
       true},
      {"abcdefgh", "abcdefgi", false},
      {"abcdefgh\xC3", "abcdefgh\xC3\x83", false},  // a lone lead byte is not the letter
      {"abcdefgh", "abcdefghi", false},
      {"", "", true},
      {"@", "`", false},  // the neighbours of 'A' and 'a' do not fold
      {"[", "{", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextEquals(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(CompareText(c.a, c.b) == 0, c.equal) << c.a << " / " << c.b;
    // Different texts may share a hash, so only equal ones are held to a rule here.
    if (c.equal) {
      EXPECT_EQ(HashFolded(c.a), HashFolded(c.b)) << c.a;
    }
  }
  // Without one pair that must differ, a hash that returned a constant would pass the whole test.
  EXPECT_NE(HashFolded("clip1"), HashFolded("clip2"));

  // Texts made of letters in random spellings: each pair is equal exactly when CompareText says so,
  // and equal texts hash alike.
  const std::vector<std::vector<std::string>> spellings = {
      {"a", "A"},
      {"k", "K", "\xE2\x84\xAA"},
      {"s", "S", "\xC5\xBF"},
      {"\xC3\xA4", "\xC3\x84"},
      {"\xCF\x83", "\xCE\xA3", "\xCF\x82"},
      {"\xE6\x97\xA5"},
      {"\xF0\x9F\x98\x80"},
      {"\xFF"},
      {"\xC3"},
      {"-"},
      {"7"},
  };
  // The fixed seed makes a failing round come back on the next run with the same standard library.
  std::mt19937 random(20261217);
  // The distribution includes both bounds, hence n - 1. n must be at least 1, as 0 would wrap
  // around to a huge upper bound.
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  for (int round = 0; round < 3000; ++round) {
    const size_t length = pick(40);
    std::string a, b, other;
    for (size_t k = 0; k < length; ++k) {
      // a and b get the same letter, each in a spelling of its own, while other draws its letters
      // independently. No spelling begins with a UTF-8 continuation byte, so the lone \xC3 cannot
      // merge with whatever follows it.
      const auto& letter = spellings[pick(spellings.size())];
      a += letter[pick(letter.size())];
      b += letter[pick(letter.size())];
      const auto& any = spellings[pick(spellings.size())];
      other += any[pick(any.size())];
    }
    ASSERT_TRUE(TextEquals(a, b)) << a << " / " << b;
    ASSERT_EQ(HashFolded(a), HashFolded(b)) << a << " / " << b;
    // Whether other equals a is left to chance (both may be empty), so the two functions are only
    // held to each other.
    ASSERT_EQ(TextEquals(a, other), CompareText(a, other) == 0) << a << " / " << other;
    ASSERT_EQ(TextEquals(FoldCase(a), a), true) << a;
  }
}

TEST(Text, InvalidUtf8BytesArePassedThrough) {
  const std::string broken =
      "a\xFF"
      "b\xC3";  // a stray byte and a truncated sequence
  // Each byte outside a valid sequence counts as one character: a, \xFF, b and \xC3 make four.
  EXPECT_EQ(Len(broken), 4);
  EXPECT_EQ(Mid(broken, 2, 2),
            "\xFF"
            "b");
  EXPECT_EQ(Right(broken, 1), "\xC3");
  EXPECT_EQ(InStr(broken, "b"), 3);
  EXPECT_EQ(InStr("\xC3", "\xC3\x83"), 0);       // a lone lead byte is not the letter Ã
  EXPECT_FALSE(TextEquals("\xC3", "\xC3\xA3"));  // nor its lower case
  EXPECT_EQ(ReplaceAll(broken, "B", "x"),
            "a\xFF"
            "x\xC3");
  EXPECT_EQ(Asc("\xFF"), 0xFF);
}

TEST(Text, TrimRemovesWhiteSpaceAtTheEnds) {
  EXPECT_EQ(Trim("  \t a b \r\n"), "a b");
  EXPECT_EQ(LTrim("  a b  "), "a b  ");
  EXPECT_EQ(RTrim("  a b  "), "  a b");
  EXPECT_EQ(Trim("\xC2\xA0x\xE3\x80\x80"), "x");  // no-break space and ideographic space
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim(""), "");
}

TEST(Text, ReplaceAllMatchesIgnoringCase) {
  struct Case {
    std::string source, find, replacement, all, first;
  };
  // Matches are taken from left to right without overlap: in "aaa" the first "aa" becomes "b" and
  // the search goes on behind it, which leaves "ba". An empty search text changes nothing.
  const Case cases[] = {
      {"a.b.c", ".", "", "abc", "ab.c"},
      {"Take TAKE take", "take", "Shot", "Shot Shot Shot", "Shot TAKE take"},
      {"aaa", "aa", "b", "ba", "ba"},
      {"abc", "", "x", "abc", "abc"},
      {"", "a", "x", "", ""},
      {"abc", "abc", "", "", ""},
      {"x", "x", "xx", "xx", "xx"},  // the replacement is not searched again
      {"12/16/06-4821", "/", "", "121606-4821", "1216/06-4821"},
      {"\xC3\x84pfel \xC3\xA4pfel", "\xC3\xA4PFEL", "Birne", "Birne Birne", "Birne \xC3\xA4pfel"},
      {kMixed, "\xE6\x97\xA5", "-",
       "Gr\xC3\xBC\xC3\x9F"
       "e -\xE6\x9C\xAC \xF0\x9F\x98\x80",
       "Gr\xC3\xBC\xC3\x9F"
       "e -\xE6\x9C\xAC \xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplaceAll(c.source, c.find, c.replacement), c.all) << c.source << " / " << c.find;
    EXPECT_EQ(Replace(c.source, c.find, c.replacement), c.first) << c.source << " / " << c.find;
  }
}

TEST(Text, SplitJoinAndFields) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Split("a,b,,c", ","), (V{"a", "b", "", "c"}));
  EXPECT_EQ(Split(",a,", ","), (V{"", "a", ""}));
  EXPECT_EQ(Split("aXbxc", "x"), (V{"a", "b", "c"}));
  EXPECT_EQ(Split("a<>b", "<>"), (V{"a", "b"}));
  EXPECT_EQ(Split("abc", ";"), (V{"abc"}));
  // Empty text splits into no parts, not into one empty part, and CountFields below agrees with 0.
  // Otherwise n separators give n + 1 parts, empty ones included.
  EXPECT_EQ(Split("", ","), V{});
  EXPECT_EQ(Split("a\xE6\x97\xA5"
                  "b",
                  ""),
            (V{"a", "\xE6\x97\xA5", "b"}));
  EXPECT_EQ(Join({"a", "b", "", "c"}, ", "), "a, b, , c");
  EXPECT_EQ(Join({}, ","), "");
  EXPECT_EQ(Split(Join({"x", "y"}, "\t"), "\t"), (V{"x", "y"}));

  EXPECT_EQ(CountFields("a\tb\tc", "\t"), 3);
  EXPECT_EQ(CountFields("abc", "\t"), 1);
  EXPECT_EQ(CountFields("", "\t"), 0);
  // An empty separator means one field holding the whole text here and in NthField, whereas Split
  // cuts between all characters.
  EXPECT_EQ(CountFields("abc", ""), 1);
  EXPECT_EQ(NthField("123\tID7", "\t", 1), "123");
  EXPECT_EQ(NthField("123\tID7", "\t", 2), "ID7");
  // Fields count from 1. A number outside the range gives empty text, so the caller cannot tell a
  // missing field from an empty one.
  EXPECT_EQ(NthField("123\tID7", "\t", 3), "");
  EXPECT_EQ(NthField("123\tID7", "\t", 0), "");
  EXPECT_EQ(NthField("abc", "", 1), "abc");
}

TEST(Text, StrWritesTheFrameworkNumberText) {
  struct Case {
    double value;
    const char* text;
  };
  // Fractions are rounded to seven significant digits: 1234567.8 becomes 1234568, while 12345678.9
  // has eight digits before the point and turns to an exponent. The rounding also hides the tiny
  // error in 100.0 * 1.1. Negative zero loses its sign.
  const Case cases[] = {
      {1.5, "1.5"},
      {3, "3"},
      {0.1, "0.1"},
      {0, "0"},
      {-0.0, "0"},
      {-25, "-25"},
      {150, "150"},
      {1.0 / 3, "0.3333333"},
      {2.0 / 3, "0.6666667"},
      {123456.7, "123456.7"},
      {1234567.8, "1234568"},
      {12345678.9, "1.234568e+7"},
      {12345678, "12345678"},  // whole values keep every digit
      {324000, "324000"},
      {-0.000015, "-1.5e-5"},
      {0.0001, "0.0001"},
      {1e20, "1e+20"},
      {100.0 * 1.1, "110"},
  };
  for (const auto& c : cases) EXPECT_EQ(Str(c.value), c.text) << c.value;
  EXPECT_EQ(Str(int64_t{-42}), "-42");
  EXPECT_EQ(Str(7), "7");
  // This is 2^53 + 1, which a double cannot hold, so the 64-bit form must not pass through one.
  EXPECT_EQ(Str(int64_t{9007199254740993}), "9007199254740993");
  EXPECT_EQ(Str(std::nan("")), "NaN");
  EXPECT_EQ(Str(HUGE_VAL), "INF");
  EXPECT_EQ(CStr(2.5), "2.5");
  EXPECT_EQ(CStr(true), "True");
  EXPECT_EQ(CStr(false), "False");
  EXPECT_EQ(CStr(12), "12");
  // A literal is a pointer, which C++ converts to bool more readily than to std::string; the
  // result must still be the text, not "True".
  EXPECT_EQ(CStr("text"), "text");
}

TEST(Text, ValReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    double value;
  };
  // Reading stops at the first character that does not fit, so "1,300" gives 1, and an exponent
  // without digits is dropped: "2e+" gives 2. Hexadecimal is unsigned, so &hFFFFFFFF is 4294967295
  // and not -1. Too large a number becomes infinity with its sign, yet the words "inf" and "nan"
  // are no numbers.
  const Case cases[] = {
      {"", 0},
      {"abc", 0},
      {"42", 42},
      {"  42abc", 42},
      {"\t-3.5", -3.5},
      {"+2", 2},
      {".5", 0.5},
      {"5.", 5},
      {"1e3", 1000},
      {"1.5E-2x", 0.015},
      {"2e", 2},
      {"2e+", 2},
      {"-", 0},
      {".", 0},
      {"- 5", 0},
      {"&hFF", 255},
      {"&HfF", 255},
      {"&h", 0},
      {"&hFFFFFFFF", 4294967295.0},
      {"&o17", 15},
      {"&b101", 5},
      {"&z1", 0},
      {"1,300", 1},
      {"1300 px", 1300},
      {"1e400", HUGE_VAL},
      {"-1e400", -HUGE_VAL},
      {"1e-400", 0},
      {"0.000000001e-400", 0},
      {"inf", 0},
      {"nan", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
  EXPECT_EQ(Val(Str(0.1)), 0.1);
}

TEST(Text, CheckedDoubleToIntegerConversion) {
  struct Case {
    double value;
    int32_t as32;
    int64_t as64;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Fractions are cut towards zero, values out of range stop at the nearest limit and NaN gives 0.
  // A plain cast would be undefined for the last two.
  const Case cases[] = {
      {0, 0, 0},
      {2.9, 2, 2},
      {-2.9, -2, -2},
      {-0.5, 0, 0},
      {nan, 0, 0},
      {2147483647.9, INT32_MAX, 2147483647},
      {2147483648.0, INT32_MAX, 2147483648},
      {-2147483648.9, INT32_MIN, -2147483648},
      {-2147483649.0, INT32_MIN, -2147483649},
      {1e300, INT32_MAX, INT64_MAX},
      {-1e300, INT32_MIN, INT64_MIN},
      {HUGE_VAL, INT32_MAX, INT64_MAX},
      {-HUGE_VAL, INT32_MIN, INT64_MIN},
      {9223372036854775807.0, INT32_MAX, INT64_MAX},  // rounds to 2^63, just out of range
      {-9223372036854775808.0, INT32_MIN, INT64_MIN},
      {9007199254740993.0, INT32_MAX, 9007199254740992},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToInt32(c.value), c.as32) << c.value;
    EXPECT_EQ(ToInt64(c.value), c.as64) << c.value;
  }
}

TEST(Text, ChrAndAsc) {
  EXPECT_EQ(Chr(65), "A");
  EXPECT_EQ(Chr(0xE9), "\xC3\xA9");
  EXPECT_EQ(Chr(0x65E5), "\xE6\x97\xA5");
  EXPECT_EQ(Chr(0x1F600), "\xF0\x9F\x98\x80");
  // The expected text is built by length because a literal "\0" would compare as empty text.
  EXPECT_EQ(Chr(0), std::string(1, '\0'));
  EXPECT_EQ(Chr(-1), "");
  EXPECT_EQ(Chr(0xD800), "");
  EXPECT_EQ(Chr(0x110000), "");
  // One code for each UTF-8 length, from one byte to four.
  for (int32_t cp : {0x41, 0xE9, 0x65E5, 0x1F600}) EXPECT_EQ(Asc(Chr(cp)), cp);
  EXPECT_EQ(Asc(""), 0);
  EXPECT_EQ(Asc("abc"), 'a');
}
