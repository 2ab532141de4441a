#include "fuzz/support/signeddelivery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzSignedDelivery(ProviderKind::polar, data, size);
}
