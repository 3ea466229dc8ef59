// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/response_parser.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// The response parser against plain copying of the same pieces into a string.

namespace setezor::bench {
namespace {

// 268435456 bytes, which makes 4096 body pieces of 64 KiB.
constexpr std::size_t bodySize = std::size_t{256} << 20;
constexpr std::size_t pieceSize = 64 << 10;

// The status line, 200 numbered lines and the empty line that ends the header: 17 + 8490 + 2 =
// 8509 bytes.
std::string header()
{
    std::string text = "HTTP/1.0 200 OK\r\n";
    for (int i = 0; i < 200; ++i)
        text += "X-Header-" + std::to_string(i) + ": some value of a header line\r\n";
    return text + "\r\n";
}

// The answer's pieces as the socket hands them over: the header byte by byte
// when asked to, then the body in 64 KiB pieces.
std::vector<std::string_view> piecesOf(const std::string& answer, std::size_t headerSize, bool headerBytewise)
{
    // The pieces are views into the caller's answer, so that string must outlive them.
    std::vector<std::string_view> pieces;
    std::size_t at = 0;
    if (headerBytewise)
        for (; at < headerSize; ++at)
            pieces.push_back(std::string_view(answer).substr(at, 1));
    // Goes on from wherever the header loop stopped. Bytewise that gives 8509 + 4096 pieces;
    // otherwise 4097, the first holding the whole header and 57027 bytes of body. substr shortens
    // the last piece to what is left.
    for (; at < answer.size(); at += pieceSize)
        pieces.push_back(std::string_view(answer).substr(at, pieceSize));
    return pieces;
}

void parse(benchmark::State& state)
{
    const std::string head = header();
    const std::string answer = head + std::string(bodySize, 'b');
    const auto pieces = piecesOf(answer, head.size(), state.range(0) != 0);
    for (auto _ : state) {
        // A new parser for each iteration, as each one reads a whole answer from its start;
        // building and destroying it is timed too.
        ResponseParser parser;
        for (const std::string_view piece : pieces)
            parser.feed(piece);
        parser.finish();
        benchmark::DoNotOptimize(parser.body().view().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * answer.size()));
}

void copy(benchmark::State& state)
{
    const std::string head = header();
    const std::string answer = head + std::string(bodySize, 'b');
    const auto pieces = piecesOf(answer, head.size(), state.range(0) != 0);
    for (auto _ : state) {
        // Nothing is reserved, so the string's reallocations while it grows count in the time.
        std::string copied;
        for (const std::string_view piece : pieces)
            copied.append(piece);
        benchmark::DoNotOptimize(copied.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * answer.size()));
}

// Argument 0 leaves the header inside the first 64 KiB piece, 1 feeds it byte by byte.
BENCHMARK(parse)->ArgName("header_bytewise")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(copy)->ArgName("header_bytewise")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace setezor::bench

BENCHMARK_MAIN();
