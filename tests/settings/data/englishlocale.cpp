/*
 * Registers an EnglishLocale environment with GoogleTest during static initialisation, so its
 * set-up runs before the first test; GoogleTest owns and deletes it.
 */
#include "support/englishlocale.h"

namespace {

const auto* const environment = testing::AddGlobalTestEnvironment(new EnglishLocale);

} // namespace
