// Dictionary lookups by text key (clip IDs) must stay constant-time as a project grows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/Dictionary.h"

namespace {

void BM_DictionaryLookup(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  platform::Dictionary d;
  std::vector<platform::Variant> keys;
  for (int i = 0; i < n; ++i) {
    keys.emplace_back("clip" + std::to_string(i));
    d.SetValue(keys.back(), i);
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(d.Value(keys[i]));
    i = (i + 7919) % keys.size();
  }
}
BENCHMARK(BM_DictionaryLookup)->Arg(100)->Arg(10000)->Arg(100000);

void BM_DictionaryRemoveAndReAdd(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  platform::Dictionary d;
  for (int i = 0; i < n; ++i) d.SetValue("clip" + std::to_string(i), i);
  int i = 0;
  for (auto _ : state) {
    const platform::Variant key("clip" + std::to_string(i));
    d.Remove(key);
    d.SetValue(key, i);
    i = (i + 1) % n;
  }
}
BENCHMARK(BM_DictionaryRemoveAndReAdd)->Arg(10000);

}  // namespace
