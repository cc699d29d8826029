// The native CPU of one session save while typing, in a 2.5 MiB text tab
// and in a 19,990-line JavaScript tab: the page's call text parsed, the
// changed range applied, the content file escaped, named, written and
// flushed, the manifest written. Each save inserts or deletes one character
// at a spread of places, as the page sends it (`base`, `textRange`, the
// saved text unchanged). Prints the thread CPU and the wall time per save,
// and the same for saves that only retitle the JavaScript tab.
// Then a change as long as the 2.5 MiB text (a replace all), sent as one call
// and as the page sends it, in parts of 256 Ki characters ahead of the save:
// the CPU of the largest call and of all. Figures only, nothing here fails
// on speed.
//
//   build/bench/nebri-bench-session-save [saves] [folder for the stores]
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lib/core/registry.h"
#include "lib/json_parse.h"
#include "program/commands.h"

namespace {

namespace fs = std::filesystem;
using nebri::json::Json;

double thread_cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double wall_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(values.size() * share))];
}

// The page's calls as the bridge takes them: the event loop reads the
// command's name from the head of the call's text and hands the text to a
// worker, which parses it, runs the command and answers. The CPU each side
// spent on the last call is kept (the bridge's conversions of the call and
// the answer between script values and text are not in it).
class Worker {
 public:
  Worker() : thread_([this] { serve(); }) {}
  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  void hand(std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      task_ = std::move(task);
    }
    changed_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !task_; });
  }

 private:
  void serve() {
    std::unique_lock lock(mutex_);
    while (true) {
      changed_.wait(lock, [&] { return stopping_ || task_; });
      if (stopping_) return;
      lock.unlock();
      task_();
      lock.lock();
      task_ = nullptr;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> task_;
  bool stopping_ = false;
  std::thread thread_;
};

struct Session {
  nebri::CommandContext context;
  Worker worker;
  double loop_ms = 0;    // the event loop's share of the last call
  double worker_ms = 0;  // the worker's share

  double cpu_ms() const { return loop_ms + worker_ms; }

  std::string call(const std::string& message_text) {
    std::string answer = "no answer";
    double loop_start = thread_cpu_ms();
    auto name = nebri::command_at_head(message_text);
    if (!name) return "the call has no command at its head";
    worker.hand([&] {
      double worker_start = thread_cpu_ms();
      auto message = nebri::json::parse_json(message_text);
      if (!message) {
        answer = message.error();
      } else {
        nebri::CommandCall call{*name, std::move((*message)["args"]), "main"};
        nebri::command_run_here(nebri::program::program_commands(), context, call,
                                [&](nebri::Result<Json> result) { answer = result ? "" : result.error(); });
      }
      worker_ms = thread_cpu_ms() - worker_start;
    });
    loop_ms = thread_cpu_ms() - loop_start;
    worker.wait();
    return answer;
  }
};

Json tab_fields(const std::string& id) {
  return Json{{"id", id},           {"path", nullptr},       {"title", "Untitled"}, {"lineEnding", "\n"},
              {"savedLineEnding", "\n"}, {"encoding", "utf-8"}, {"savedEncoding", "utf-8"},
              {"lightweightMode", false}, {"scrollTop", 0.0},  {"scrollLeft", 0.0},
              {"selectionStart", 0},      {"selectionEnd", 0}, {"diskFingerprint", nullptr}};
}

std::string save_text(const std::string& id, Json tab) {
  Json args{{"paths", Json::array()}, {"activePath", nullptr}, {"tabs", Json::array({std::move(tab)})},
            {"tabOrder", Json::array({id})}, {"activeTabId", id}};
  return nebri::json::dump_compact(Json{{"id", 1}, {"command", "save_open_file_session"}, {"args", std::move(args)}});
}

// A store of its own for one tab, saved whole once.
struct TypedTab {
  Session session;
  std::string id = "00000000-0000-4000-8000-000000000001";
  std::string text;
  std::string saved;
  int revision = 0;
};

bool save_whole(TypedTab& tab, const fs::path& root, const char* label) {
  tab.session.context.app.config_home = root / ".config";
  tab.session.context.app.home = root;
  tab.saved = tab.text;
  Json whole = tab_fields(tab.id);
  whole["text"] = tab.text;
  whole["savedText"] = tab.text;
  whole["revision"] = "r0";
  std::string error = tab.session.call(save_text(tab.id, whole));
  if (!error.empty()) {
    std::fprintf(stderr, "first save of the %s failed: %s\n", label, error.c_str());
    return false;
  }
  std::printf("first save, whole %s (%.1f MiB): %.1f ms CPU\n", label, tab.text.size() / 1048576.0,
              tab.session.cpu_ms());
  return true;
}

// `saves` saves of the tab, each with the change `change_for` makes to the
// tab's record (it may change the kept text and name a range); prints the
// figures under `title`.
bool save_often(TypedTab& tab, int saves, const std::string& title, const std::function<Json(int, Json)>& change_for) {
  std::vector<double> cpu;
  std::vector<double> loop;
  std::vector<double> wall;
  for (int i = 1; i <= saves; ++i) {
    Json change = tab_fields(tab.id);
    change["revision"] = "r" + std::to_string(tab.revision + 1);
    change["base"] = Json{{"revision", "r" + std::to_string(tab.revision)}, {"textLength", tab.text.size()},
                          {"savedTextLength", tab.saved.size()}};
    std::string message = save_text(tab.id, change_for(i, std::move(change)));
    double wall_start = wall_ms();
    std::string error = tab.session.call(message);
    cpu.push_back(tab.session.cpu_ms());
    loop.push_back(tab.session.loop_ms);
    wall.push_back(wall_ms() - wall_start);
    if (!error.empty()) {
      std::fprintf(stderr, "save %d, %s, failed: %s\n", i, title.c_str(), error.c_str());
      return false;
    }
    tab.revision += 1;
  }
  std::printf("%s, %d saves:\n", title.c_str(), saves);
  std::printf("  native CPU per save: median %.1f ms, p95 %.1f ms; of it on the event loop: median %.3f ms, p95 %.3f ms\n",
              percentile(cpu, 0.5), percentile(cpu, 0.95), percentile(loop, 0.5), percentile(loop, 0.95));
  std::printf("  wall per save (flushes included): median %.1f ms, p95 %.1f ms\n", percentile(wall, 0.5),
              percentile(wall, 0.95));
  return true;
}

// Typing: one character added, then taken away again, at places spread
// over the text (UTF-16 units equal bytes in these ASCII texts).
bool type_into(TypedTab& tab, int saves, const char* label) {
  char title[160];
  std::snprintf(title, sizeof title, "session save after one key, %s (%.1f MiB, text and saved text)", label,
                tab.saved.size() / 1048576.0);
  return save_often(tab, saves, title, [&](int i, Json change) {
    std::size_t at = (static_cast<std::size_t>(i) * 7919 * 131) % tab.saved.size();
    bool insert = i % 2 == 1;
    change["textRange"] = insert ? Json{{"start", at}, {"end", at}, {"text", "x"}}
                                 : Json{{"start", at}, {"end", at + 1}, {"text", ""}};
    if (insert) tab.text.insert(at, "x");
    else tab.text.erase(at, 1);
    return change;
  });
}

// Saves that change only the tab's record (its title, as a rename of its
// file does), its texts as the store holds them.
bool retitle(TypedTab& tab, int saves, const char* label) {
  return save_often(tab, saves, std::string("session save of a new title, texts unchanged, ") + label,
                    [](int i, Json change) {
                      change["title"] = i % 2 == 1 ? "Renamed" : "Untitled";
                      return change;
                    });
}

// The window benchmarks' JavaScript text (bench/source-text.mjs).
std::string source_lines(int count) {
  std::string text;
  for (int index = 0; index < count; ++index) {
    if (index > 0) text += '\n';
    std::string n = std::to_string(index);
    if (index % 25 == 0) text += "/* block " + n + ": a comment that spans one line */";
    else text += "  const value" + n + " = compute(" + n + ", \"text " + n + "\", [1, 2, 3]); // row " + n;
  }
  return text + '\n';
}

}  // namespace

int main(int argc, char** argv) {
  int saves = argc > 1 ? std::atoi(argv[1]) : 40;
  fs::path root = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "nebri-bench-session-save";
  fs::remove_all(root);
  fs::create_directories(root);
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) == 3) std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);

  TypedTab code;
  code.text = source_lines(19990);
  if (!save_whole(code, root / "code", "19,990-line tab") || !type_into(code, saves, "19,990-line tab") ||
      !retitle(code, saves, "19,990-line tab")) {
    return 1;
  }

  TypedTab large;
  for (int line = 0; large.text.size() < (5u << 19); ++line) {
    large.text += std::to_string(line) + ": The quick brown fox jumps over the lazy dog, and the editor keeps it.\n";
  }
  if (!save_whole(large, root / "large", "2.5 MiB tab") || !type_into(large, saves, "2.5 MiB tab")) return 1;
  Session& session = large.session;
  const std::string& id = large.id;
  std::string& text = large.text;
  const std::string& saved = large.saved;
  std::string error;

  // A replace all: every "fox" becomes "owl", one range from the first to
  // the last, in one call; then every "owl" becomes "cat", in parts.
  int revision = large.revision;
  for (bool in_parts : {false, true}) {
    std::string replaced = text;
    const char* find = in_parts ? "owl" : "fox";
    for (std::size_t at = replaced.find(find); at != std::string::npos; at = replaced.find(find, at + 3)) {
      replaced.replace(at, 3, in_parts ? "cat" : "owl");
    }
    std::size_t start = 0;
    while (replaced[start] == text[start]) ++start;
    std::size_t end = 0;
    while (replaced[replaced.size() - 1 - end] == text[text.size() - 1 - end]) ++end;
    const std::string middle = replaced.substr(start, replaced.size() - end - start);
    Json change = tab_fields(id);
    change["revision"] = "r" + std::to_string(revision + 1);
    change["base"] = Json{{"revision", "r" + std::to_string(revision)}, {"textLength", text.size()},
                          {"savedTextLength", saved.size()}};
    Json range{{"start", start}, {"end", text.size() - end}, {"text", in_parts ? "" : middle}};
    double largest = 0;
    double all = 0;
    if (in_parts) {
      const std::string key = "r" + std::to_string(revision + 1) + "-textRange";
      range["staged"] = key;
      constexpr std::size_t kPart = 1u << 18;  // ASCII: characters are bytes
      for (std::size_t at = 0, index = 0; at < middle.size(); at += kPart, ++index) {
        Json args{{"key", key}, {"index", index}, {"text", middle.substr(at, kPart)}};
        std::string message =
            nebri::json::dump_compact(Json{{"id", 1}, {"command", "stage_session_text_part"}, {"args", std::move(args)}});
        error = session.call(message);
        double spent = session.cpu_ms();
        largest = std::max(largest, spent);
        all += spent;
        if (!error.empty()) {
          std::fprintf(stderr, "part %zu failed: %s\n", index, error.c_str());
          return 1;
        }
      }
    }
    change["textRange"] = std::move(range);
    std::string message = save_text(id, change);
    error = session.call(message);
    double spent = session.cpu_ms();
    if (!error.empty()) {
      std::fprintf(stderr, "replace-all save failed: %s\n", error.c_str());
      return 1;
    }
    std::printf("replace all, one %.1f MiB range %s: save %.1f ms CPU (message %.1f MiB)", middle.size() / 1048576.0,
                in_parts ? "in parts" : "in one call", spent, message.size() / 1048576.0);
    if (in_parts) std::printf(", parts %.1f ms CPU in all, largest call %.1f ms", all, largest);
    std::printf("\n");
    text = replaced;
    revision += 1;
  }
  fs::remove_all(root);
  return 0;
}
