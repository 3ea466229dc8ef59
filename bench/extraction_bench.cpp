// SPDX-License-Identifier: GPL-3.0-or-later
#include "bodies.h"
#include "result/pre_block.h"

#include <benchmark/benchmark.h>

#include <cstring>

// The block search against one memchr pass over the same bytes: the limit
// of any search that must look at every byte.

namespace setezor::bench {
namespace {

using Maker = std::string (*)(std::size_t);

// The body is built before the loop, so its cost stays out of the timing.
void extraction(benchmark::State& state, Maker make)
{
    const std::string body = make(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(extractPreBlock(body));
    // Counts the real body length, since some makers add tags beyond the requested size.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

void memchrPass(benchmark::State& state, Maker make)
{
    const std::string body = make(static_cast<std::size_t>(state.range(0)));
    // No maker emits byte 0x01, so memchr finds nothing and has to scan to the end; a byte present
    // in the body would stop it early.
    for (auto _ : state)
        benchmark::DoNotOptimize(std::memchr(body.data(), '\x01', body.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(4 << 10)->Arg(1 << 20)->Arg(256 << 20)->Unit(benchmark::kMicrosecond);
}

// Each body shape is registered for both functions with the same sizes, so their byte rates
// compare directly, as in extraction/typical/4096 against memchrPass/typical/4096.
BENCHMARK_CAPTURE(extraction, typical, typicalAnswer)->Apply(sizes);
BENCHMARK_CAPTURE(memchrPass, typical, typicalAnswer)->Apply(sizes);
BENCHMARK_CAPTURE(extraction, near_misses, nearMissAnswer)->Apply(sizes);
BENCHMARK_CAPTURE(memchrPass, near_misses, nearMissAnswer)->Apply(sizes);
BENCHMARK_CAPTURE(extraction, no_block, blocklessAnswer)->Apply(sizes);
BENCHMARK_CAPTURE(memchrPass, no_block, blocklessAnswer)->Apply(sizes);

} // namespace
} // namespace setezor::bench

BENCHMARK_MAIN();
