// The test binary's main: a helper started by a test (or by the code under
// test) runs its mode here instead of the tests.
#include <gtest/gtest.h>

#include <vector>

#include "helper_test_modes.h"
#include "program/helper_modes.h"

int main(int argc, char** argv) {
  std::vector<nebri::HelperMode> modes(nebri::program::program_helper_modes().begin(),
                                       nebri::program::program_helper_modes().end());
  for (const auto& mode : nebri::testing::helper_test_modes()) modes.push_back(mode);
  if (auto status = nebri::serve_helper_mode(argc, argv, modes)) return *status;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
