#include "core/relay/sealedframefixture.h"

#include "core/relay/relaywire.h"

#include <benchmark/benchmark.h>

namespace {

void BM_OpenSealedFrame4KiB(benchmark::State& state) {
    const SealedFrameFixture fixture;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        const auto decoded = RelayWire::decodeFrameMessage(fixture.message, now);
        const auto& sealed = std::get<RelayWire::SealedFrame>(decoded);
        const QByteArray plaintext =
            RelayWire::openSealedFrame(sealed.ciphertext, sealed.encapsulatedKey, fixture.deviceKey);
        benchmark::DoNotOptimize(RelayWire::frameFromSealedPlaintext(sealed, plaintext, now));
    }
}
BENCHMARK(BM_OpenSealedFrame4KiB)->Unit(benchmark::kMicrosecond);

// The HPKE part alone: key agreement, key schedule and ChaCha20-Poly1305 over the frame's plaintext.
void BM_HpkeOpenFramePlaintext(benchmark::State& state) {
    const SealedFrameFixture fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            RelayWire::openSealedFrame(fixture.ciphertext, fixture.encapsulatedKey, fixture.deviceKey));
}
BENCHMARK(BM_HpkeOpenFramePlaintext)->Unit(benchmark::kMicrosecond);

// The key agreement inside the HPKE part: the share of the open that no code of ours can shorten.
void BM_X25519SharedSecret(benchmark::State& state) {
    const SealedFrameFixture fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.deviceKey.sharedSecret(fixture.encapsulatedKey));
}
BENCHMARK(BM_X25519SharedSecret)->Unit(benchmark::kMicrosecond);

// Reading the sealed frame's message as it arrives on the stream, before any of the above.
void BM_ParseSealedFrameMessage(benchmark::State& state) {
    const QByteArray text = QByteArray::fromStdString(SealedFrameFixture().message.dump());
    for (auto _ : state)
        benchmark::DoNotOptimize(RelayWire::parseStreamMessage(text));
}
BENCHMARK(BM_ParseSealedFrameMessage)->Unit(benchmark::kMicrosecond);

} // namespace
