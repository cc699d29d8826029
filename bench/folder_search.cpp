// Folder listing and folder search on a generated tree of about 100,000
// entries, through the program's own registry with a worker pool, beside a
// baseline walk (readdir, one lstat per entry, one sort of all names).
// Prints figures only: nothing here fails on speed. With NEBRI_BENCH_SMOKE=1
// (bench/run-all.sh --smoke) the trees are small, the shortest chain is the
// only one and each figure is taken once: it shows that each part still works.
//
//   build/bench/nebri-bench-folders [folder for the generated trees]
//   build/bench/nebri-bench-folders --walk FOLDER [runs]
// The second form times only the baseline walk of a folder someone else
// made (bench/hostile-input.mjs sets its window search against it).
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lib/core/registry.h"
#include "program/commands.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void touch(const fs::path& path) { std::ofstream(path).put('x'); }

// The sizes of one kind of run: the full figures, or the smoke run's.
struct Sizes {
  int files_per_leaf;
  int runs;
  int cancels;
  std::vector<int> chain_depths;
  int flat_entries;
};

Sizes sizes_of_run() {
  const char* smoke = std::getenv("NEBRI_BENCH_SMOKE");
  if (smoke != nullptr && std::string(smoke) == "1") return {4, 1, 5, {500}, 1000};
  return {99, 5, 20, {500, 1000, 2000}, 10000};
}

// 10 × 10 × 10 folders, `files_per_leaf` files in each of the 1,000 deepest:
// 100,110 entries with 99. Three files match the rare query.
std::size_t make_search_tree(const fs::path& root, int files_per_leaf) {
  const char* words[] = {"render", "model", "view", "index", "state", "buffer", "parser", "client"};
  std::size_t entries = 0;
  for (int a = 0; a < 10; ++a) {
    for (int b = 0; b < 10; ++b) {
      for (int c = 0; c < 10; ++c) {
        fs::path leaf = root / ("pkg" + std::to_string(a)) / ("mod" + std::to_string(b)) /
                        ("part" + std::to_string(c));
        fs::create_directories(leaf);
        for (int f = 0; f < files_per_leaf; ++f) {
          touch(leaf / (std::string(words[(a + b + c + f) % 8]) + "_" + std::to_string(f) + ".txt"));
        }
        entries += files_per_leaf;
      }
    }
  }
  entries += 10 + 100 + 1000;
  touch(root / "pkg3" / "mod1" / "part4" / "quartz_zx.md");
  touch(root / "pkg7" / "mod2" / "quiz_zx.md");
  touch(root / "qzx.md");
  return entries + 3;
}

// Folders d/d/.../d, `depth` of them, made from each open parent, with one
// matching file at the bottom.
void make_chain(const fs::path& top, int depth) {
  fs::create_directories(top);
  int folder = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 0; level < depth && folder >= 0; ++level) {
    ::mkdirat(folder, "d", 0777);
    int inner = ::openat(folder, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(folder);
    folder = inner;
  }
  if (folder < 0) return;
  int file = ::openat(folder, "needle_zx.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (file >= 0) ::close(file);
  ::close(folder);
}

std::size_t baseline_walk(const std::string& folder, std::vector<std::string>& names) {
  std::size_t count = 0;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return 0;
  while (const dirent* entry = ::readdir(listing)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string full = folder + "/" + name;
    struct stat info;
    if (::lstat(full.c_str(), &info) != 0) continue;
    names.push_back(name);
    ++count;
    if (S_ISDIR(info.st_mode)) count += baseline_walk(full, names);
  }
  ::closedir(listing);
  return count;
}

class Registry {
 public:
  Registry() {
    context_.app = nebri::AppHandle::from_environment();
    context_.search_state = &state_;
    context_.run_blocking = [](std::function<void()> work) { std::thread(std::move(work)).detach(); };
  }

  // Dispatches a call and waits for its reply; answers the reply.
  nebri::Result<nebri::json::Json> call(const std::string& name, nebri::json::Json args) {
    auto waiter = dispatch(name, std::move(args));
    return waiter();
  }

  // Dispatches a call; the returned function waits for its reply.
  std::function<nebri::Result<nebri::json::Json>()> dispatch(const std::string& name, nebri::json::Json args) {
    struct Slot {
      std::mutex mutex;
      std::condition_variable done;
      std::optional<nebri::Result<nebri::json::Json>> reply;
    };
    auto slot = std::make_shared<Slot>();
    nebri::command_registry(nebri::program::program_commands(), context_, {name, std::move(args), "main"},
                            [slot](nebri::Result<nebri::json::Json> result) {
                              std::lock_guard lock(slot->mutex);
                              slot->reply.emplace(std::move(result));
                              slot->done.notify_all();
                            });
    return [slot]() {
      std::unique_lock lock(slot->mutex);
      slot->done.wait(lock, [&] { return slot->reply.has_value(); });
      return *slot->reply;
    };
  }

 private:
  nebri::DirectorySearchState state_;
  nebri::CommandContext context_;
};

std::size_t reply_size(const nebri::Result<nebri::json::Json>& reply) { return reply ? reply->size() : 0; }

}  // namespace

// The median baseline walk of `folder` over `runs` runs.
int print_walk(const std::string& folder, int runs) {
  std::vector<double> walks;
  std::size_t count = 0;
  for (int run = 0; run < runs; ++run) {
    std::vector<std::string> names;
    auto start = Clock::now();
    count = baseline_walk(folder, names);
    std::sort(names.begin(), names.end());
    walks.push_back(ms_since(start));
  }
  std::printf("baseline walk of %s: median %.1f ms, %zu entries\n", folder.c_str(), median(walks), count);
  return 0;
}

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--walk") {
    return print_walk(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 5);
  }
  fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  std::string pattern = (base / "nebri-bench-folders-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 2;
  }
  fs::path work = pattern;
  fs::path tree = work / "tree";
  const Sizes sizes = sizes_of_run();
  std::size_t entries = make_search_tree(tree, sizes.files_per_leaf);
  std::printf("generated tree: %zu entries\n", entries);

  std::vector<double> baseline;
  for (int run = 0; run < sizes.runs; ++run) {
    auto start = Clock::now();
    std::vector<std::string> names;
    baseline_walk(tree.string(), names);
    std::sort(names.begin(), names.end());
    baseline.push_back(ms_since(start));
  }
  std::printf("baseline walk (readdir + lstat per entry + one sort): median %.1f ms\n", median(baseline));

  Registry registry;
  std::uint64_t request = 0;
  for (const auto& [label, query] : {std::pair{"broad", "txt"}, std::pair{"rare", "qzx"}}) {
    std::vector<double> times;
    std::size_t hits = 0;
    for (int run = 0; run < sizes.runs; ++run) {
      auto start = Clock::now();
      auto reply = registry.call("search_directory_entries", {{"path", tree.string()}, {"query", query},
                                                              {"showIgnored", false}, {"requestId", ++request}});
      times.push_back(ms_since(start));
      hits = reply_size(reply);
    }
    std::printf("search_directory_entries, %s query \"%s\": median %.1f ms (%.2f x baseline), %zu results\n",
                label, query, median(times), median(times) / median(baseline), hits);
  }

  // Cancel latency: a broad search runs for a while, then a newer id is
  // cancelled; the figure is the time from the cancel to the old reply.
  std::vector<double> latencies;
  for (int run = 0; run < sizes.cancels; ++run) {
    std::uint64_t id = ++request;
    auto waiter = registry.dispatch("search_directory_entries", {{"path", tree.string()}, {"query", "txt"},
                                                                 {"showIgnored", false}, {"requestId", id}});
    std::this_thread::sleep_for(std::chrono::milliseconds(15 + run % 5 * 5));
    auto start = Clock::now();
    (void)registry.call("cancel_directory_search", {{"requestId", ++request}});
    auto reply = waiter();
    double latency = ms_since(start);
    if (!reply && reply.error() == "DIRECTORY_SEARCH_CANCELLED") latencies.push_back(latency);
  }
  if (latencies.empty()) {
    std::printf("cancel latency: no search was still running when cancelled\n");
  } else {
    std::printf("cancel latency to DIRECTORY_SEARCH_CANCELLED: median %.2f ms, max %.2f ms (%zu of %d runs cancelled)\n",
                median(latencies), *std::max_element(latencies.begin(), latencies.end()), latencies.size(), sizes.cancels);
  }

  // Nested chains: the search against the baseline walk of the same chain.
  for (int depth : sizes.chain_depths) {
    fs::path chain = work / ("chain-" + std::to_string(depth));
    make_chain(chain, depth);
    std::vector<double> walks;
    std::vector<double> searches;
    std::size_t hits = 0;
    for (int run = 0; run < std::min(sizes.runs, 3); ++run) {
      auto start = Clock::now();
      std::vector<std::string> names;
      baseline_walk(chain.string(), names);
      walks.push_back(ms_since(start));
      start = Clock::now();
      auto reply = registry.call("search_directory_entries", {{"path", chain.string()}, {"query", "needlezx"},
                                                              {"showIgnored", false}, {"requestId", ++request}});
      searches.push_back(ms_since(start));
      hits = reply_size(reply);
    }
    std::printf("search_directory_entries of a %d-deep chain: median %.1f ms, baseline walk %.1f ms (%.2f x), %zu results\n",
                depth, median(searches), median(walks), median(searches) / median(walks), hits);
  }

  fs::path files = work / "many-files";
  fs::path folders = work / "many-folders";
  fs::create_directories(files);
  for (int i = 0; i < sizes.flat_entries; ++i) {
    touch(files / ("file_" + std::to_string(i) + ".txt"));
    fs::create_directories(folders / ("folder_" + std::to_string(i)));
    touch(folders / ("folder_" + std::to_string(i)) / "inside.txt");
  }
  const std::string how_many = std::to_string(sizes.flat_entries);
  for (const auto& [label, folder] : {std::pair{how_many + " files", files}, std::pair{how_many + " subfolders", folders}}) {
    std::vector<double> times;
    std::size_t count = 0;
    for (int run = 0; run < sizes.runs; ++run) {
      auto start = Clock::now();
      auto reply = registry.call("directory_children", {{"path", folder.string()}, {"showIgnored", false}});
      times.push_back(ms_since(start));
      count = reply_size(reply);
    }
    std::printf("directory_children of %s: median %.1f ms, %zu entries\n", label.c_str(), median(times), count);
  }

  std::error_code error;
  fs::remove_all(work, error);
  return 0;
}
