// The helper modes only the test binary serves (lib_helper_process_test.cpp).
#pragma once

#include <mutex>
#include <span>

#include "lib/core/helper_process.h"

namespace nebri::testing {

std::span<const HelperMode> helper_test_modes();

// A lock a thread of the test holds while a helper takes its own copy.
std::mutex& helper_test_lock();

}  // namespace nebri::testing
