// Drawing title cards into a program movie at 640 x 480: a static card with both fades, a crawl of
// four seconds and a type-on of twenty characters, each through the dispatcher as a build calls it.
#include <benchmark/benchmark.h>

#include <memory>

#include "assembly/MyQT.h"
#include "bench/BenchSupport.h"
#include "model/TitleSettingsClass.h"
#include "platform/media/Movie.h"

namespace {

void RunCard(benchmark::State& state, const std::shared_ptr<TitleSettingsClass>& settings) {
  tessabench::StartOffscreenApplication();
  for (auto _ : state) {
    auto movie = platform::EditableMovie::New();
    benchmark::DoNotOptimize(MyQT::MyQT_AddTitleCard(movie, -1, settings, 0.0, 640, 480));
  }
}

void BM_StaticCardWithFades(benchmark::State& state) {
  auto s = std::make_shared<TitleSettingsClass>();
  s->text = "A Title\rOn Two Lines";
  s->fadein = s->fadeout = 20;
  s->leadin = s->leadout = 1.0;
  RunCard(state, s);
}
BENCHMARK(BM_StaticCardWithFades)->Unit(benchmark::kMillisecond);

void BM_CrawlFourSeconds(benchmark::State& state) {
  auto s = std::make_shared<TitleSettingsClass>();
  s->stylenum = 2;
  s->text = "Directed by\rSomeone\r\rMusic by\rSomeone Else\r\rThe End";
  RunCard(state, s);
}
BENCHMARK(BM_CrawlFourSeconds)->Unit(benchmark::kMillisecond);

void BM_TypeOnTwentyCharacters(benchmark::State& state) {
  auto s = std::make_shared<TitleSettingsClass>();
  s->stylenum = 3;
  s->text = "Twenty characters..";
  s->optiondbl1 = 1.0;
  RunCard(state, s);
}
BENCHMARK(BM_TypeOnTwentyCharacters)->Unit(benchmark::kMillisecond);

}  // namespace
