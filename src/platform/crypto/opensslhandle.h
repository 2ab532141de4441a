#pragma once

#include <memory>

namespace crypto {

// Owns an OpenSSL object and frees it with the library's own function for that type.
template <auto Free> struct OpenSslFree {
    template <typename T> void operator()(T* object) const { Free(object); }
};
template <typename T, auto Free> using OpenSslHandle = std::unique_ptr<T, OpenSslFree<Free>>;

} // namespace crypto
