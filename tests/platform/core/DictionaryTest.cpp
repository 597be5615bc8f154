/*
 * Tests a dictionary that finds values by Variant key and remembers the order in which keys were
 * added. Small cases fix the rules for order, key equality, missing keys and ownership; two larger
 * ones then press the same rules under many removals. Order is read both from Keys and from
 * Key(i), since the two must agree, and the final test compares the dictionary with a std::map
 * kept in step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Dictionary.h"

using platform::Dictionary;
using platform::Variant;

namespace {

std::vector<std::string> KeyTexts(const Dictionary& d) {
  std::vector<std::string> out;
  for (const Variant& k : d.Keys()) out.push_back(k.StringValue());
  return out;
}

// Walks Key(i) from 0 to Count - 1, so a gap left by a removal would show up here as a wrong text.
std::vector<std::string> KeyTextsByIndex(const Dictionary& d) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < d.Count(); ++i) out.push_back(d.Key(i).StringValue());
  return out;
}

}  // namespace

TEST(Dictionary, KeepsInsertionOrderThroughReplaceRemoveAndReAdd) {
  using V = std::vector<std::string>;
  Dictionary d;
  for (const char* k : {"c", "a", "d", "b"}) d.SetValue(k, std::string("v") + k);
  EXPECT_EQ(KeyTexts(d), (V{"c", "a", "d", "b"}));

  d.SetValue("a", "new");  // replacing keeps the place
  EXPECT_EQ(KeyTexts(d), (V{"c", "a", "d", "b"}));
  EXPECT_EQ(d.Value("a").StringValue(), "new");

  EXPECT_TRUE(d.Remove("c"));
  EXPECT_FALSE(d.Remove("c"));
  EXPECT_EQ(KeyTexts(d), (V{"a", "d", "b"}));
  EXPECT_EQ(KeyTextsByIndex(d), (V{"a", "d", "b"}));

  d.SetValue("c", "back");  // a removed key comes back at the end
  d.SetValue("e", "ve");
  EXPECT_EQ(KeyTexts(d), (V{"a", "d", "b", "c", "e"}));
  EXPECT_EQ(KeyTextsByIndex(d), (V{"a", "d", "b", "c", "e"}));
  // Values come in the same order as keys, so index 3 belongs to "c".
  EXPECT_EQ(d.Values()[3].StringValue(), "back");
  EXPECT_EQ(d.Count(), 5);

  d.Clear();
  EXPECT_EQ(d.Count(), 0);
  EXPECT_TRUE(d.Keys().empty());
  d.SetValue("z", 1);
  EXPECT_EQ(KeyTexts(d), (V{"z"}));
}

TEST(Dictionary, KeysCompareAsVariants) {
  Dictionary d;
  d.SetValue("Clip7", 1);
  EXPECT_TRUE(d.HasKey("CLIP7"));  // text keys ignore case
  d.SetValue("clip7", 2);
  EXPECT_EQ(d.Count(), 1);
  EXPECT_EQ(d.Key(0).StringValue(), "Clip7");  // the first spelling stays
  EXPECT_EQ(d.Value("CLIP7").IntegerValue(), 2);

  d.SetValue(5, "five");
  // An int, a double and an int64_t of equal value are one key, so their hashes have to match too.
  EXPECT_TRUE(d.HasKey(5.0));
  EXPECT_TRUE(d.HasKey(int64_t{5}));
  EXPECT_FALSE(d.HasKey("5"));  // a text key is not a number key
}

TEST(Dictionary, MissingKeysAndOutOfRangeIndexes) {
  Dictionary d;
  d.SetValue("a", 1);
  EXPECT_TRUE(d.Value("missing").IsNull());
  EXPECT_EQ(d.Value("missing", 9).IntegerValue(), 9);
  EXPECT_EQ(d.Lookup("a", 9).IntegerValue(), 1);
  EXPECT_TRUE(d.Key(-1).IsNull());
  EXPECT_TRUE(d.Key(1).IsNull());
}

TEST(Dictionary, RemoveReleasesTheValueAtOnce) {
  struct Clip {};
  auto clip = std::make_shared<Clip>();
  std::weak_ptr<Clip> watch = clip;
  Dictionary d;
  d.SetValue("id", clip);
  EXPECT_EQ(d.Value("id").ObjectValue<Clip>(), clip);
  // Leaves the dictionary as the only owner, so the object dies exactly when its entry is removed.
  clip.reset();
  EXPECT_FALSE(watch.expired());
  d.Remove("id");
  EXPECT_TRUE(watch.expired());
}

TEST(Dictionary, ManyKeysWithRemovalsKeepOrderAndLookups) {
  Dictionary d;
  const int n = 10000;
  for (int i = 0; i < n; ++i) d.SetValue("k" + std::to_string(i), i);
  // The capital K still removes the keys, as text ignores case. The odd keys keep their order in
  // front, and k0 to k8, added again below, take places 5000 to 5004.
  for (int i = 0; i < n; i += 2) d.Remove("K" + std::to_string(i));
  for (int i = 0; i < 10; i += 2) d.SetValue("k" + std::to_string(i), -i);  // back at the end
  ASSERT_EQ(d.Count(), n / 2 + 5);
  for (int i = 1; i < n; i += 2) ASSERT_EQ(d.Value("k" + std::to_string(i)).IntegerValue(), i);
  EXPECT_FALSE(d.HasKey("k10"));
  const auto keys = d.Keys();
  for (int j = 0; j < n / 2; ++j) ASSERT_EQ(keys[j].StringValue(), "k" + std::to_string(2 * j + 1));
  EXPECT_EQ(d.Key(n / 2).StringValue(), "k0");
  EXPECT_EQ(d.Key(n / 2 + 4).StringValue(), "k8");
  EXPECT_EQ(d.Value("k8").IntegerValue(), -8);
}

// Random sets, replacements and removals against a plain ordered model: keys that share hash bits
// (multiples of 4096, equal numbers of two kinds, texts differing in case) crowd the same places of
// the index, which removals must leave searchable.
TEST(Dictionary, RandomChangesAgreeWithAPlainModel) {
  // The fixed seed repeats the same sequence of changes, so a failure can be reproduced.
  std::mt19937 random(9);
  // Gives two spellings of the same key: for k = 3 the int 12288 or the double 12288.0, for k = 1
  // "Clip-1" or "clIp-1".
  auto keyFor = [](int k, int spelling) -> Variant {
    if (k % 3 == 0) return spelling ? Variant(static_cast<double>(k * 4096)) : Variant(k * 4096);
    std::string text = "Clip-" + std::to_string(k);
    if (spelling) text[0] = 'c', text[2] = 'I';
    return text;
  };
  Dictionary d;
  std::map<int, std::pair<int, int>> model;  // key number -> (insertion stamp, value)
  int stamp = 0;
  for (int step = 0; step < 20000; ++step) {
    const int k = std::uniform_int_distribution<int>(0, 300)(random);
    const Variant key = keyFor(k, step % 2);
    switch (std::uniform_int_distribution<int>(0, 2)(random)) {
      case 0:
      case 1: {
        d.SetValue(key, step);
        auto it = model.find(k);
        if (it == model.end()) {
          // A key added again after removal gets a fresh stamp and so sorts last, while a
          // replacement below keeps its old one.
          model[k] = {stamp++, step};
        } else {
          it->second.second = step;
        }
        break;
      }
      default:
        ASSERT_EQ(d.Remove(key), model.erase(k) == 1) << step;
    }
    if (step % 997 == 0 || step == 19999) {
      ASSERT_EQ(d.Count(), static_cast<int32_t>(model.size()));
      for (int j = 0; j <= 300; ++j) {
        const auto it = model.find(j);
        // Presence is looked up with one spelling and the value with the other.
        ASSERT_EQ(d.HasKey(keyFor(j, 1)), it != model.end()) << j;
        if (it != model.end()) {
          ASSERT_EQ(d.Value(keyFor(j, 0)).IntegerValue(), it->second.second);
        }
      }
      std::vector<std::pair<int, int>> order;  // (stamp, value) in insertion order
      for (const auto& [j, entry] : model) order.push_back(entry);
      // Stamps are unique, so the sort never has to look at the values.
      std::sort(order.begin(), order.end());
      const std::vector<Variant> values = d.Values();
      ASSERT_EQ(values.size(), order.size());
      for (size_t i = 0; i < order.size(); ++i) ASSERT_EQ(values[i].IntegerValue(), order[i].second);
    }
  }
}
