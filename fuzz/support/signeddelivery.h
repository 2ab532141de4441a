#pragma once

#include "model/providerkind.h"

#include <cstddef>
#include <cstdint>

// Runs one fuzzed delivery through the adapter of `kind`, signed so that the check passes: what is exercised
// is the parser behind it. The first byte chooses header variations, the rest is the body. Every draft that
// comes out must survive its JSON form.
int fuzzSignedDelivery(ProviderKind kind, const uint8_t* data, size_t size);
