/*
 * Allocates large blocks through std::string and new[], then looks up the kernel's flags for the
 * mapping around each block's middle, where "hg" marks advice to use huge pages.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The VmFlags line of the mapping that holds `address`, from /proc/self/smaps.
std::string mapping_flags(const void* address) {
  auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t low = 0;
    std::uintptr_t high = 0;
    char dash = 0;
    std::istringstream range(line);
    // Only a mapping's header line parses as low-high in hex. A field such as "Anonymous:" also
    // starts with a hex digit, but the next character is not a dash, so `inside` stays as the last
    // header set it.
    if (range >> std::hex >> low >> dash >> high && dash == '-') {
      inside = low <= at && at < high;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return {};
}

TEST(LargeBlocks, LongTextsAreAdvisedForHugePages) {
  if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) {
    GTEST_SKIP() << "this kernel has no transparent huge pages";
  }
  // 16 MiB holds whole huge pages wherever the allocator places it.
  std::string text(16u << 20, 'x');
  std::string flags = mapping_flags(text.data() + text.size() / 2);
  ASSERT_FALSE(flags.empty());
  EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
  auto block = std::make_unique<char[]>(8u << 20);
  EXPECT_NE(mapping_flags(block.get() + (4u << 20)).find(" hg"), std::string::npos);
}

}  // namespace
