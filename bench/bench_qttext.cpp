// Reading text import documents that hold many brackets never closed, as a damaged or hostile file
// may: the time must grow with the size alone. Target: 16 MB (the largest text a movie file may
// be read from) well under a second; each size about four times the one before it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/media/QTTextDocument.h"

namespace {

// A document of `size` bytes of `fill` between two stamps.
std::string Hostile(int64_t size, char fill) {
  return "{QTtext}[0:00:00]" + std::string(static_cast<size_t>(size), fill) + "\n[0:00:01]\n";
}

void Parse(benchmark::State& state, char fill) {
  const std::string text = Hostile(state.range(0), fill);
  for (auto _ : state) {
    platform::QTTextDocument document;
    if (!platform::QTTextDocument::Parse(text, document)) state.SkipWithError("not read");
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_UnclosedSquareBrackets(benchmark::State& state) {
  Parse(state, '[');
}
void BM_UnclosedBraces(benchmark::State& state) {
  Parse(state, '{');
}
BENCHMARK(BM_UnclosedSquareBrackets)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnclosedBraces)->Arg(1 << 20)->Arg(4 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
