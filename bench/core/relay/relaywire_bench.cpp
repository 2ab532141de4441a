#include "core/relay/relaywire.h"
#include "platform/buildinfo.h"
#include "platform/crypto/hpke.h"

#include <benchmark/benchmark.h>

namespace {

// A sealed frame as the relay sends it, with a 4 KiB webhook body.
struct SealedFrameFixture {
    crypto::X25519PrivateKey deviceKey = crypto::X25519PrivateKey::generate();
    nlohmann::json message;
    QByteArray encapsulatedKey;
    QByteArray ciphertext;

    SealedFrameFixture() {
        const nlohmann::json members = {{"bodyBase64", QByteArray(4096, 'w').toBase64().toStdString()},
                                        {"receivedAt", 1700000000000},
                                        {"headers", {{"stripe-signature", "t=1,v1=00"}}}};
        const QByteArray info(BuildInfo::relayHpkeInfo, sizeof(BuildInfo::relayHpkeInfo) - 1);
        crypto::HpkeContext::Sender sender =
            crypto::HpkeContext::setupBaseSender(deviceKey.publicKeyRawRepresentation(), info);
        encapsulatedKey = sender.encapsulatedKey;
        ciphertext = sender.context.seal({}, QByteArray::fromStdString(members.dump()));
        message = {{"type", "frame"},
                   {"id", "frm-1"},
                   {"endpointId", "ep-1"},
                   {"sealed",
                    {{"enc", sender.encapsulatedKey.toBase64().toStdString()},
                     {"ciphertext", ciphertext.toBase64().toStdString()}}}};
    }
};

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
