// Under the address sanitizer, checks for leaks once every test has run but before the process
// exits: the GL driver that window tests load is unloaded at exit, and its own lasting allocations
// would then no longer match the suppressions.
#include <gtest/gtest.h>

#include "platform/core/Sanitized.h"

#if BW_ADDRESS_SANITIZED
#include <sanitizer/lsan_interface.h>

namespace {

class LeakCheckBeforeExit : public ::testing::Environment {
 public:
  void TearDown() override { __lsan_do_leak_check(); }
};

[[maybe_unused]] ::testing::Environment* const kLeakCheck =
    ::testing::AddGlobalTestEnvironment(new LeakCheckBeforeExit);

}  // namespace
#endif
