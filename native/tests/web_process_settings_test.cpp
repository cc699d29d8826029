#include "lib/core/web_process_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

bool has_entry(const std::string& entry) {
  auto entries = nebri::environment_for_other_programs();
  return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

TEST(WebProcessSettings, AddedForWebKitOnlyAndTheUsersOwnKept) {
  ::unsetenv("NEBRI_TEST_WEB_ONLY");
  ::setenv("NEBRI_TEST_USERS", "theirs", 1);
  nebri::set_for_web_processes("NEBRI_TEST_WEB_ONLY", "1");
  nebri::set_for_web_processes("NEBRI_TEST_USERS", "1");

  // WebKit's processes inherit the editor's environment: both are there.
  ASSERT_NE(std::getenv("NEBRI_TEST_WEB_ONLY"), nullptr);
  EXPECT_STREQ(std::getenv("NEBRI_TEST_WEB_ONLY"), "1");
  EXPECT_STREQ(std::getenv("NEBRI_TEST_USERS"), "theirs");
  // A program the editor starts gets the user's value and not the added one.
  EXPECT_FALSE(has_entry("NEBRI_TEST_WEB_ONLY=1"));
  EXPECT_TRUE(has_entry("NEBRI_TEST_USERS=theirs"));
  EXPECT_TRUE(std::getenv("PATH") == nullptr || has_entry(std::string("PATH=") + std::getenv("PATH")));

  ::unsetenv("NEBRI_TEST_WEB_ONLY");
  ::unsetenv("NEBRI_TEST_USERS");
}

}  // namespace
