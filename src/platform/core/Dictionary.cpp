#include "platform/core/Dictionary.h"

namespace platform {

Variant Dictionary::Value(const Variant& key) const {
  return Value(key, Variant());
}

Variant Dictionary::Value(const Variant& key, const Variant& defaultValue) const {
  const auto it = index_.find(key);
  return it == index_.end() ? defaultValue : entries_[it->second].value;
}

void Dictionary::SetValue(const Variant& key, const Variant& value) {
  const auto it = index_.find(key);
  if (it != index_.end()) {
    entries_[it->second].value = value;
    return;
  }
  entries_.push_back(Entry{key, value, true});
  index_.emplace(key, entries_.size() - 1);
}

bool Dictionary::HasKey(const Variant& key) const {
  return index_.count(key) > 0;
}

bool Dictionary::Remove(const Variant& key) {
  const auto it = index_.find(key);
  if (it == index_.end()) return false;
  Entry& e = entries_[it->second];
  e.live = false;
  e.key = Variant();
  e.value = Variant();  // release the object now, not at the next compaction
  index_.erase(it);
  // Keep the holes from outgrowing the live entries when keys come and go without ordered reads.
  if (entries_.size() > 32 && entries_.size() > 2 * index_.size()) Compact();
  return true;
}

void Dictionary::Clear() {
  entries_.clear();
  index_.clear();
}

void Dictionary::Compact() const {
  if (entries_.size() == index_.size()) return;
  size_t out = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].live) continue;
    if (out != i) entries_[out] = std::move(entries_[i]);
    index_[entries_[out].key] = out;
    ++out;
  }
  entries_.resize(out);
}

Variant Dictionary::Key(int32_t i) const {
  if (i < 0 || i >= Count()) return Variant();
  Compact();
  return entries_[static_cast<size_t>(i)].key;
}

std::vector<Variant> Dictionary::Keys() const {
  std::vector<Variant> keys;
  keys.reserve(index_.size());
  for (const auto& e : entries_) {
    if (e.live) keys.push_back(e.key);
  }
  return keys;
}

std::vector<Variant> Dictionary::Values() const {
  std::vector<Variant> values;
  values.reserve(index_.size());
  for (const auto& e : entries_) {
    if (e.live) values.push_back(e.value);
  }
  return values;
}

}  // namespace platform
