// Throughput of the GB18030 codec on a 10 MiB diary-like text: Chinese,
// ASCII and a few emoji, CR LF line ends. Both directions count the
// GB18030 bytes, so the figures compare. Prints figures; judges nothing.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "text/gb18030.h"

namespace {

constexpr std::size_t textBytes = 10 << 20;

std::u16string diary() {
    const std::u16string lines[] = {
        u"今天天气晴，和朋友去公园散步。\r\n",
        u"Meeting at 10:30, room 204 😀\r\n",
        u"晚上读了《红楼梦》第三回，记下几句话：“世事洞明皆学问，人情练达即文章。”\r\n",
        u"Shopping: 苹果 3 斤, milk, bread — 合计 €12.50 🎉\r\n",
    };
    std::u16string block;
    for (const std::u16string& line : lines) block += line;
    const std::size_t blockBytes = inkmoss::gb18030::encode(block).size();
    std::u16string text;
    for (std::size_t size = 0; size < textBytes; size += blockBytes) text += block;
    return text;
}

const std::u16string& units() {
    static const std::u16string text = diary();
    return text;
}

const std::string& bytes() {
    static const std::string text = inkmoss::gb18030::encode(units());
    return text;
}

void decode(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(inkmoss::gb18030::decode(bytes()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes().size()));
}

void encode(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(inkmoss::gb18030::encode(units()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes().size()));
}

BENCHMARK(decode)->Unit(benchmark::kMillisecond);
BENCHMARK(encode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
