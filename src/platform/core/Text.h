#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The one set of text helpers for the whole program. Texts are UTF-8; positions, lengths and counts
// are in characters (Unicode code points) and 1-based where the framework's are. Comparison and
// search ignore letter case (Unicode simple case folding). A byte that is not valid UTF-8 counts as one
// character and is passed through unchanged. Add helpers here rather than next to their callers.

// Case-insensitive comparison: negative, 0 or positive as a sorts before, equal to or after b.
int32_t CompareText(const std::string& a, const std::string& b);
bool TextEquals(const std::string& a, const std::string& b);
// Exact, case-sensitive comparison, for the few places where case matters.
int32_t CompareTextBinary(const std::string& a, const std::string& b);

std::string LowerText(const std::string& s);
// The case-folded form of a text: two texts are TextEquals exactly when their folded forms are equal,
// so it serves as a key for hashing and lookups that ignore case.
std::string FoldCase(const std::string& s);
// A hash of the case-folded text, made without building it: texts that are TextEquals hash alike.
size_t HashFolded(std::string_view s);
std::string UpperText(const std::string& s);

// 1-based character position of `find` in `source` at or after character `start`, ignoring case;
// 0 when absent, when `find` is empty or when start lies beyond the end. A start below 1 counts as 1.
int32_t InStr(int32_t start, const std::string& source, const std::string& find);
int32_t InStr(const std::string& source, const std::string& find);
// Whether `find` occurs in `source`, ignoring case (an empty `find` occurs nowhere, as in InStr).
bool Contains(const std::string& source, const std::string& find);

// Number of characters.
int32_t Len(const std::string& s);
// The first / last `count` characters (all when the text is shorter; "" for count <= 0).
std::string Left(const std::string& s, int32_t count);
std::string Right(const std::string& s, int32_t count);
// Characters from 1-based `start` to the end, or `length` of them. A start below 1 counts as 1; a
// negative length means "to the end".
std::string Mid(const std::string& s, int32_t start);
std::string Mid(const std::string& s, int32_t start, int32_t length);

// Remove white space (blanks, tabs, line ends and other Unicode spaces) at both ends / the start / the end.
std::string Trim(const std::string& s);
std::string LTrim(const std::string& s);
std::string RTrim(const std::string& s);

// Every (ReplaceAll) or the first (Replace) occurrence of `find`, matched ignoring case, replaced by
// `replacement`; the replacement is not searched again. An empty `find` changes nothing.
std::string ReplaceAll(const std::string& source, const std::string& find, const std::string& replacement);
std::string Replace(const std::string& source, const std::string& find, const std::string& replacement);

// Splits at each occurrence of `delimiter` (matched ignoring case). An empty source gives no elements;
// an empty delimiter splits into single characters.
std::vector<std::string> Split(const std::string& source, const std::string& delimiter);
std::string Join(const std::vector<std::string>& parts, const std::string& delimiter);
// Fields separated by `delimiter` (matched ignoring case): CountFields of "" is 0, NthField is 1-based
// and gives "" for a field that does not exist. With an empty delimiter the whole text is one field.
int32_t CountFields(const std::string& source, const std::string& delimiter);
std::string NthField(const std::string& source, const std::string& delimiter, int32_t index);

// The framework's number text. A whole value (below 1e15 in size) is written as plain digits
// with no point ("3", "-25"); any other value with up to 7 significant digits and no trailing zeros
// ("1.5", "0.1", "3.333333"), in exponent form when very large or small ("1.234568e+7", "1.5e-6").
// The point is always "." whatever the user's locale: Str and Val are the forms for files and documents.
std::string Str(double value);
std::string Str(int64_t value);
template <std::integral T>
requires(!std::same_as<T, bool>) std::string Str(T value) {
  return std::to_string(value);
}

// The number at the start of a text: leading blanks ignored, then an optional sign, digits, a point
// and digits, an exponent; or "&h" hexadecimal, "&o" octal, "&b" binary digits. 0 when none.
// Only "." is a decimal point, whatever the locale.
double Val(const std::string& text);
// A number the user typed: as Val, but the decimal separator of the user's locale (the C locale the
// application takes from the environment, "," under de_DE) is read as the point too. The first
// separator counts, unless a "." stands before it; group separators are not understood.
double CDbl(const std::string& text);

// Conversions to text: numbers as Str (with "." whatever the locale), booleans as "True" / "False".
std::string CStr(double value);
std::string CStr(bool value);
std::string CStr(const std::string& value);
std::string CStr(const char* value);
template <std::integral T>
requires(!std::same_as<T, bool>) std::string CStr(T value) {
  return std::to_string(value);
}

// Checked double-to-integer conversion: the fraction is dropped toward zero, NaN gives 0 and values
// beyond the type's range give its nearest limit.
int32_t ToInt32(double value);
int64_t ToInt64(double value);

// UTF-8 text of one code point ("" for a value that is no character); the first code point of a
// text (0 for "").
std::string Chr(int32_t codepoint);
int32_t Asc(const std::string& text);

}  // namespace platform
