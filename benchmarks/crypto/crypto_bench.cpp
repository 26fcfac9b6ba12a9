// What the lock costs on the native platform's libcrypto: one key derivation
// at the lock's 600,000 iterations, and sealing and opening 1 and 10 MiB
// with AES-256-GCM. benchmarks/crypto/cng_bench.cpp measures the same on
// Windows' CNG. Prints figures; judges nothing.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "platform/headless/openssl_crypto.h"

namespace {

inkmoss::OpenSslCrypto& crypto() {
    static inkmoss::OpenSslCrypto service;
    return service;
}

const std::string key(32, 'k'), nonce(12, 'n'), header(64, 'h');

std::string plain(std::size_t bytes) {
    std::string text(bytes, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7 + (i >> 10));
    return text;
}

void derive(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(crypto().deriveKey("correct horse battery staple", "0123456789abcdef", 600000, 32));
}

void seal(benchmark::State& state) {
    const std::string text = plain(static_cast<std::size_t>(state.range(0)) << 20);
    for (auto _ : state) benchmark::DoNotOptimize(crypto().seal(key, nonce, header, text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void open(benchmark::State& state) {
    const std::string sealed = crypto().seal(key, nonce, header, plain(static_cast<std::size_t>(state.range(0)) << 20)).value();
    for (auto _ : state) benchmark::DoNotOptimize(crypto().open(key, nonce, header, sealed));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (sealed.size() - 16)));
}

BENCHMARK(derive)->Unit(benchmark::kMillisecond);
BENCHMARK(seal)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(open)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
