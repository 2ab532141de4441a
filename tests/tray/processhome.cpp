#include "support/temporaryhome.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The process's standard defaults are made once, in the home current then: one home for the whole run.
class ProcessHome : public testing::Environment {
public:
    void SetUp() override { m_home = std::make_unique<TemporaryHome>(); }
    void TearDown() override { m_home.reset(); }

private:
    std::unique_ptr<TemporaryHome> m_home;
};

const auto* const environment = testing::AddGlobalTestEnvironment(new ProcessHome);

} // namespace
