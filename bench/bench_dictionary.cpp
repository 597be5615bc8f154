// Dictionary lookups by text key (clip IDs) must stay constant-time as a project grows, and cost
// about what a plain hash map of the same keys costs (BM_PlainMapLookup is that yardstick).
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Dictionary.h"

namespace {

std::string ClipKey(int i) {
  return "clip" + std::to_string(i);
}
// Keys with letters outside ASCII, which fold through the Unicode tables.
std::string AccentedKey(int i) {
  return "Ünterlage-Éclair-" + std::to_string(i);
}

template <std::string (*MakeKey)(int)>
void BM_DictionaryLookup(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  platform::Dictionary d;
  std::vector<platform::Variant> keys;
  for (int i = 0; i < n; ++i) {
    keys.emplace_back(MakeKey(i));
    d.SetValue(keys.back(), i);
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(d.Value(keys[i]));
    i = (i + 7919) % keys.size();
  }
}
BENCHMARK(BM_DictionaryLookup<ClipKey>)->Arg(100)->Arg(10000)->Arg(100000);
BENCHMARK(BM_DictionaryLookup<AccentedKey>)->Arg(100)->Arg(10000)->Arg(100000);

// The same lookups in a case-sensitive std::unordered_map: the floor the Dictionary is measured against.
template <std::string (*MakeKey)(int)>
void BM_PlainMapLookup(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  std::unordered_map<std::string, int> d;
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) {
    keys.push_back(MakeKey(i));
    d.emplace(keys.back(), i);
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(d.find(keys[i]));
    i = (i + 7919) % keys.size();
  }
}
BENCHMARK(BM_PlainMapLookup<ClipKey>)->Arg(100)->Arg(10000)->Arg(100000);
BENCHMARK(BM_PlainMapLookup<AccentedKey>)->Arg(100)->Arg(10000)->Arg(100000);

void BM_DictionaryRemoveAndReAdd(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  platform::Dictionary d;
  for (int i = 0; i < n; ++i) d.SetValue(ClipKey(i), i);
  int i = 0;
  for (auto _ : state) {
    const platform::Variant key(ClipKey(i));
    d.Remove(key);
    d.SetValue(key, i);
    i = (i + 1) % n;
  }
}
BENCHMARK(BM_DictionaryRemoveAndReAdd)->Arg(10000);

}  // namespace
