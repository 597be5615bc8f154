#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Variant.h"

namespace platform {

// The framework's Dictionary: Variant keys to Variant values, in insertion order. Keys compare as
// Variants do: texts ignoring case, numbers by value, objects by identity. Replacing the value of an
// existing key keeps its place; a removed key that is set again goes to the end. Lookups take constant
// time on average; removals leave a hole that the next ordered access compacts. For one thread at a
// time (even reads may compact).
class Dictionary : public Object {
 public:
  Dictionary() = default;

  // The value of `key`; nil when the key is absent.
  Variant Value(const Variant& key) const;
  // The value of `key`, or `defaultValue` when the key is absent (the framework's Lookup).
  Variant Value(const Variant& key, const Variant& defaultValue) const;
  Variant Lookup(const Variant& key, const Variant& defaultValue) const { return Value(key, defaultValue); }
  void SetValue(const Variant& key, const Variant& value);
  bool HasKey(const Variant& key) const;
  // Removes the key; an absent key is no error. Returns whether it was there.
  bool Remove(const Variant& key);
  void Clear();

  int32_t Count() const { return static_cast<int32_t>(index_.size()); }
  // The key at 0-based position i in insertion order; nil when i is out of range.
  Variant Key(int32_t i) const;
  std::vector<Variant> Keys() const;
  std::vector<Variant> Values() const;

 private:
  struct Entry {
    Variant key;
    Variant value;
    bool live = true;
  };
  void Compact() const;

  mutable std::vector<Entry> entries_;
  mutable std::unordered_map<Variant, size_t> index_;  // key -> position in entries_
};

using DictionaryPtr = std::shared_ptr<Dictionary>;

}  // namespace platform
