#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "platform/core/Color.h"
#include "platform/core/Object.h"

namespace platform {

// A value of one of the framework's kinds: nil, 32- or 64-bit integer, double, text, boolean,
// colour or an object (any std::shared_ptr). Value type; copying shares the object.
//
// Equality: numbers equal numbers by value (1 == 1.0); texts equal texts ignoring case; booleans,
// colours and nil only equal their own kind; objects are equal when they are the same object.
// Values of different kinds are never equal, so the text "1" is not the integer 1. Hash() agrees
// with ==, which lets Variants serve as hash keys.
class Variant {
 public:
  // The kinds, numbered as the framework's VarType numbers them.
  enum Kind : int32_t {
    TypeNil = 0,
    TypeInteger = 2,
    TypeLong = 3,
    TypeDouble = 5,
    TypeString = 8,
    TypeObject = 9,
    TypeBoolean = 11,
    TypeColor = 16,
  };

  Variant() = default;
  Variant(std::nullptr_t) {}
  Variant(int32_t v);
  Variant(int64_t v);
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, int32_t> && !std::same_as<T, int64_t>) Variant(T v)
      : Variant(static_cast<int64_t>(v)) {}
  Variant(double v);
  Variant(float v) : Variant(static_cast<double>(v)) {}
  Variant(bool v);
  Variant(const std::string& v);
  Variant(std::string&& v);
  Variant(const char* v);
  Variant(const Color& v);
  // A null pointer makes a nil Variant.
  template <class T>
  Variant(std::shared_ptr<T> object) {
    if (object) SetObject(std::static_pointer_cast<void>(ObjectOf(object)), typeid(T), ObjectBaseOf(object));
  }

  Kind Type() const { return kind_; }
  bool IsNull() const { return kind_ == TypeNil; }
  bool IsNumeric() const { return kind_ == TypeInteger || kind_ == TypeLong || kind_ == TypeDouble; }
  bool IsString() const { return kind_ == TypeString; }
  bool IsObject() const { return kind_ == TypeObject; }

  // Conversions, as the framework makes them: texts are read with Val ("True" is a true boolean),
  // booleans are 1 / 0 and "True" / "False", numbers become text with Str, colours pack as 0x00RRGGBB
  // and read from "&hRRGGBB". Nil and objects give 0, "" and false. Integer conversions of doubles are
  // checked (fraction dropped, clamped to the range).
  int32_t IntegerValue() const;
  int64_t Int64Value() const;
  double DoubleValue() const;
  std::string StringValue() const;
  bool BooleanValue() const;
  Color ColorValue() const;

  // The object as T: for classes derived from Object, a dynamic cast (so a base class works too);
  // for any other class, the object when it was stored as exactly a T. nullptr otherwise.
  template <class T>
  std::shared_ptr<T> ObjectValue() const {
    if (kind_ != TypeObject) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
      if (base_) return std::dynamic_pointer_cast<T>(base_);
    }
    if (type_ == std::type_index(typeid(T))) return std::static_pointer_cast<T>(object_);
    return nullptr;
  }
  // The object with its type erased (nullptr when this is no object).
  std::shared_ptr<void> RawObject() const { return kind_ == TypeObject ? object_ : nullptr; }

  friend bool operator==(const Variant& a, const Variant& b);
  size_t Hash() const;

 private:
  template <class T>
  static std::shared_ptr<std::remove_cv_t<T>> ObjectOf(const std::shared_ptr<T>& p) {
    return std::const_pointer_cast<std::remove_cv_t<T>>(p);
  }
  template <class T>
  static std::shared_ptr<Object> ObjectBaseOf(const std::shared_ptr<T>& p) {
    if constexpr (std::is_base_of_v<Object, T>) {
      return std::const_pointer_cast<Object>(std::static_pointer_cast<const Object>(p));
    } else {
      return nullptr;
    }
  }
  void SetObject(std::shared_ptr<void> object, const std::type_info& type, std::shared_ptr<Object> base);

  Kind kind_ = TypeNil;
  int64_t integer_ = 0;  // TypeInteger, TypeLong, TypeBoolean (0/1), TypeColor (packed)
  double double_ = 0;
  std::string text_;
  std::shared_ptr<void> object_;
  std::shared_ptr<Object> base_;  // set when the object derives from Object
  std::type_index type_ = std::type_index(typeid(void));
};

}  // namespace platform

template <>
struct std::hash<platform::Variant> {
  size_t operator()(const platform::Variant& v) const { return v.Hash(); }
};
