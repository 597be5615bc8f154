/*
 * Stores one value of a changing kind and converts it on demand. Integers, booleans and colours
 * share integer_, while doubles, texts and objects have their own fields, so kind_ decides which
 * field is read. Nil and objects convert to 0 or an empty text rather than failing. Equality and
 * Hash must be changed together, since values that compare equal have to hash alike.
 */
#include "platform/core/Variant.h"

#include <cmath>
#include <functional>

#include "platform/core/Text.h"

namespace platform {

Variant::Variant(int32_t v) : kind_(TypeInteger), integer_(v) {}
Variant::Variant(int64_t v) : kind_(TypeLong), integer_(v) {}
Variant::Variant(double v) : kind_(TypeDouble), double_(v) {}
Variant::Variant(bool v) : kind_(TypeBoolean), integer_(v ? 1 : 0) {}
Variant::Variant(const std::string& v) : kind_(TypeString), text_(v) {}
Variant::Variant(std::string&& v) : kind_(TypeString), text_(std::move(v)) {}
// A null pointer becomes an empty text. Without this overload a string literal would choose the
// bool constructor, since pointer to bool is a built-in conversion.
Variant::Variant(const char* v) : kind_(TypeString), text_(v ? v : "") {}
Variant::Variant(const Color& v) : kind_(TypeColor), integer_(Color2IntegerMBS(v)) {}

void Variant::SetObject(std::shared_ptr<void> object, const std::type_info& type,
                        std::shared_ptr<Object> base) {
  kind_ = TypeObject;
  object_ = std::move(object);
  base_ = std::move(base);
  type_ = std::type_index(type);
}

namespace {

// The colour a text names: "&hRRGGBB", "&h00RRGGBB", "#RRGGBB" or "RRGGBB"; otherwise the text's number.
Color ColorFromText(const std::string& text) {
  const std::string t = Trim(text);
  Color c;
  if (HexToColor(t, c)) return c;
  // Drops the two digits after "&h": "&h00FF8000" is read as "&hFF8000".
  if (t.size() == 10 && (t[0] == '&') && HexToColor("&h" + t.substr(4), c)) return c;
  return Integer2ColorMBS(ToInt32(Val(t)));
}

}  // namespace

int64_t Variant::Int64Value() const {
  switch (kind_) {
    case TypeInteger:
    case TypeLong:
    case TypeBoolean:
    case TypeColor:
      return integer_;
    case TypeDouble:
      return ToInt64(double_);
    case TypeString:
      return ToInt64(Val(text_));
    default:
      return 0;
  }
}

int32_t Variant::IntegerValue() const {
  switch (kind_) {
    case TypeDouble:
      return ToInt32(double_);
    case TypeString:
      return ToInt32(Val(text_));
    default: {
      const int64_t v = Int64Value();
      // Goes through double so that ToInt32 limits the value instead of cutting off its high bits:
      // 5000000000 gives 2147483647.
      return ToInt32(static_cast<double>(v));
    }
  }
}

double Variant::DoubleValue() const {
  switch (kind_) {
    case TypeDouble:
      return double_;
    case TypeString:
      return Val(text_);
    default:
      return static_cast<double>(Int64Value());
  }
}

std::string Variant::StringValue() const {
  switch (kind_) {
    case TypeInteger:
    case TypeLong:
      return Str(integer_);
    case TypeDouble:
      return Str(double_);
    case TypeString:
      return text_;
    case TypeBoolean:
      return integer_ ? "True" : "False";
    case TypeColor:
      return "&h00" + ColorToHex(Integer2ColorMBS(static_cast<int32_t>(integer_)));
    default:
      return {};
  }
}

bool Variant::BooleanValue() const {
  switch (kind_) {
    case TypeDouble:
      return double_ != 0;
    case TypeString:
      // " TRUE " and "2" are true; "yes" is false because Val finds no number in it.
      return TextEquals(Trim(text_), "true") || Val(text_) != 0;
    case TypeObject:
      return false;
    default:
      return integer_ != 0;
  }
}

Color Variant::ColorValue() const {
  switch (kind_) {
    case TypeString:
      return ColorFromText(text_);
    case TypeObject:
    case TypeNil:
      return Color{};
    default:
      return Integer2ColorMBS(IntegerValue());
  }
}

bool operator==(const Variant& a, const Variant& b) {
  if (a.IsNumeric() && b.IsNumeric()) {
    const bool ad = a.kind_ == Variant::TypeDouble, bd = b.kind_ == Variant::TypeDouble;
    if (ad && bd) return a.double_ == b.double_;
    if (!ad && !bd) return a.integer_ == b.integer_;
    // An integer and a double: equal only when the double is exactly that whole number.
    const double d = ad ? a.double_ : b.double_;
    const int64_t i = ad ? b.integer_ : a.integer_;
    // The range test comes before the cast because casting a double outside int64_t is undefined;
    // the upper bound is exclusive since 2^63 itself does not fit. NaN fails the first test.
    // Comparing as integers keeps 9007199254740993 apart from 9007199254740992.0, which rounding
    // to double would make equal.
    return d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0 &&
           static_cast<int64_t>(d) == i;
  }
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case Variant::TypeNil:
      return true;
    case Variant::TypeString:
      return TextEquals(a.text_, b.text_);
    case Variant::TypeObject:
      return a.object_ == b.object_;
    default:  // boolean, colour
      return a.integer_ == b.integer_;
  }
}

size_t Variant::Hash() const {
  // Numbers hash by their integer value when they are whole, so that 1 and 1.0 share a bucket.
  const size_t salt = static_cast<size_t>(kind_) * 0x9E3779B97F4A7C15ull;
  switch (kind_) {
    case TypeNil:
      return 0;
    case TypeInteger:
    case TypeLong:
      return std::hash<int64_t>()(integer_);
    case TypeDouble:
      // The same whole-number and range tests as in operator==, so 3.0 hashes like the integer 3,
      // while 3.5 takes the double hash below.
      if (double_ == std::trunc(double_) && double_ >= -9223372036854775808.0 &&
          double_ < 9223372036854775808.0) {
        return std::hash<int64_t>()(static_cast<int64_t>(double_));
      }
      return std::hash<double>()(double_);
    case TypeString:
      return HashFolded(text_);  // no folded copy: lookups allocate nothing
    case TypeObject:
      return std::hash<const void*>()(object_.get());
    default:
      // Booleans and colours never equal a number, so the kind is mixed in to keep true and 1 in
      // different hashes.
      return salt ^ std::hash<int64_t>()(integer_);
  }
}

}  // namespace platform
