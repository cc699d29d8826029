// Every allocation through operator new of a few MiB or more is marked for
// transparent huge pages. A session text, a file's text or a long answer of
// tens of MiB is otherwise touched one 4 KiB page at a time: a 100 MB
// start-up read took over 160,000 page faults, more of its time than the
// reading and decoding itself. The kernel decides whether it has huge pages
// to give; the advice costs nothing when it has none.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

void advise_huge_pages(void* block, std::size_t size) {
  auto begin = reinterpret_cast<std::uintptr_t>(block);
  std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace

void* operator new(std::size_t size) {
  if (size == 0) size = 1;
  while (true) {
    if (void* block = std::malloc(size)) {
      if (size >= 2 * kHugePage) advise_huge_pages(block, size);
      return block;
    }
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* operator new[](std::size_t size) { return ::operator new(size); }

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
