#include <gtest/gtest.h>

#include <memory>

#include "support/temp_state_home.h"

namespace {

// Every real run of a test executable that links this file, and of the
// programs it starts, keeps its journal in a temporary folder.
class StateHomeEnvironment : public testing::Environment {
public:
    void SetUp() override { m_home = std::make_unique<tolvane::test::TempStateHome>(); }
    void TearDown() override { m_home.reset(); }

private:
    std::unique_ptr<tolvane::test::TempStateHome> m_home;
};

const testing::Environment* const kStateHome =
    testing::AddGlobalTestEnvironment(new StateHomeEnvironment);

}  // namespace
