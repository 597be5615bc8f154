#include "platform/core/Dictionary.h"

#include <cstdint>

namespace platform {

namespace {

// Spreads a key's hash over all bits: numbers hash to themselves, and the table takes the low bits.
size_t Mix(size_t h) {
  uint64_t x = static_cast<uint64_t>(h) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(x ^ (x >> 32));
}

}  // namespace

size_t Dictionary::FindSlot(const Variant& key, size_t hash) const {
  if (slots_.empty()) return SIZE_MAX;
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.entry == kEmpty) return SIZE_MAX;
    if (slot.hash == hash && entries_[slot.entry].key == key) return i;
  }
}

void Dictionary::Place(size_t hash, uint32_t entry) const {
  const size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  while (slots_[i].entry != kEmpty) i = (i + 1) & mask;
  slots_[i] = Slot{hash, entry};
}

void Dictionary::Rebuild(size_t capacity) const {
  slots_.assign(capacity, Slot{});
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].live) Place(entries_[i].hash, static_cast<uint32_t>(i));
  }
}

Variant Dictionary::Value(const Variant& key) const {
  return Value(key, Variant());
}

Variant Dictionary::Value(const Variant& key, const Variant& defaultValue) const {
  const size_t slot = FindSlot(key, Mix(key.Hash()));
  return slot == SIZE_MAX ? defaultValue : entries_[slots_[slot].entry].value;
}

void Dictionary::SetValue(const Variant& key, const Variant& value) {
  const size_t hash = Mix(key.Hash());
  const size_t slot = FindSlot(key, hash);
  if (slot != SIZE_MAX) {
    entries_[slots_[slot].entry].value = value;
    return;
  }
  // At most half full; holes left by removals count until the next compaction.
  if (2 * (entries_.size() + 1) > slots_.size()) {
    if (entries_.size() > 32 && entries_.size() > 2 * count_) {
      Compact();  // makes room (and rebuilds the index)
    }
    size_t capacity = slots_.empty() ? 16 : slots_.size();
    while (2 * (entries_.size() + 1) > capacity) capacity *= 2;
    if (capacity != slots_.size()) Rebuild(capacity);
  }
  entries_.push_back(Entry{key, value, hash, true});
  Place(hash, static_cast<uint32_t>(entries_.size() - 1));
  ++count_;
}

bool Dictionary::HasKey(const Variant& key) const {
  return FindSlot(key, Mix(key.Hash())) != SIZE_MAX;
}

bool Dictionary::Remove(const Variant& key) {
  size_t hole = FindSlot(key, Mix(key.Hash()));
  if (hole == SIZE_MAX) return false;
  Entry& e = entries_[slots_[hole].entry];
  e.live = false;
  e.key = Variant();
  e.value = Variant();  // release the object now, not at the next compaction
  --count_;
  // Backward-shift deletion: every later slot of the run that may move into the hole does, so that
  // no probe ever stops early at it.
  const size_t mask = slots_.size() - 1;
  for (size_t next = (hole + 1) & mask; slots_[next].entry != kEmpty; next = (next + 1) & mask) {
    const size_t home = slots_[next].hash & mask;
    // The slot may move when its home does not lie cyclically in (hole, next].
    const bool stays = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
    if (!stays) {
      slots_[hole] = slots_[next];
      hole = next;
    }
  }
  slots_[hole] = Slot{};
  // Keep the holes from outgrowing the live entries when keys come and go without ordered reads.
  if (entries_.size() > 32 && entries_.size() > 2 * count_) Compact();
  return true;
}

void Dictionary::Clear() {
  entries_.clear();
  slots_.clear();
  count_ = 0;
}

void Dictionary::Compact() const {
  if (entries_.size() == count_) return;
  size_t out = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].live) continue;
    if (out != i) entries_[out] = std::move(entries_[i]);
    ++out;
  }
  entries_.resize(out);
  Rebuild(slots_.size());
}

Variant Dictionary::Key(int32_t i) const {
  if (i < 0 || i >= Count()) return Variant();
  Compact();
  return entries_[static_cast<size_t>(i)].key;
}

std::vector<Variant> Dictionary::Keys() const {
  std::vector<Variant> keys;
  keys.reserve(count_);
  for (const auto& e : entries_) {
    if (e.live) keys.push_back(e.key);
  }
  return keys;
}

std::vector<Variant> Dictionary::Values() const {
  std::vector<Variant> values;
  values.reserve(count_);
  for (const auto& e : entries_) {
    if (e.live) values.push_back(e.value);
  }
  return values;
}

}  // namespace platform
