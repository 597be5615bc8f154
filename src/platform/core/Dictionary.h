#pragma once

#include <cstdint>
#include <memory>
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

  int32_t Count() const { return static_cast<int32_t>(count_); }
  // The key at 0-based position i in insertion order; nil when i is out of range.
  Variant Key(int32_t i) const;
  std::vector<Variant> Keys() const;
  std::vector<Variant> Values() const;
  // Calls visit(value) for every value in insertion order, without copying them. `visit` must not
  // change the dictionary.
  template <class F>
  void ForEachValue(F&& visit) const {
    for (const Entry& e : entries_)
      if (e.live) visit(e.value);
  }

 private:
  struct Entry {
    Variant key;
    Variant value;
    size_t hash = 0;  // of the key, mixed (see Dictionary.cpp)
    bool live = true;
  };
  // One place of the index: the key's hash and the entry's position, or kEmpty.
  struct Slot {
    size_t hash = 0;
    uint32_t entry = kEmpty;
  };
  static constexpr uint32_t kEmpty = UINT32_MAX;

  size_t FindSlot(const Variant& key, size_t hash) const;  // the key's slot, or SIZE_MAX
  void Place(size_t hash, uint32_t entry) const;
  void Rebuild(size_t capacity) const;
  void Compact() const;

  mutable std::vector<Entry> entries_;
  // The index: open addressing with linear probing over a power-of-two table at most half full,
  // so that a lookup reads one or two adjacent slots and then the entry, and allocates nothing.
  mutable std::vector<Slot> slots_;
  size_t count_ = 0;
};

using DictionaryPtr = std::shared_ptr<Dictionary>;

}  // namespace platform
