// Places the table of a map archive whose sector names collide in few buckets, for maps of
// 64 x 64 up to 256 x 256 sectors.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "services/ResourceFormat.h"
#include "services/ResourceOperations.h"
#include "tests/support/CollidingEntries.h"

namespace {

void BM_PlaceSectorEntries(benchmark::State& state) {
  const int side = int(state.range(0));
  std::string names;
  const std::vector<ResourceEntry> entries = lwtest::CollidingSectorEntries(side, names);
  std::vector<ResourceEntry> table(entries.size());
  for (auto _ : state) {
    PlaceResourceEntries(entries.data(), table.data(), DWORD(table.size()), names.data());
    benchmark::DoNotOptimize(table.data());
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(entries.size()));
}

}  // namespace

BENCHMARK(BM_PlaceSectorEntries)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
