// Reading JSON files: a large file is read in chunks with its long strings
// decoded where they are kept, and must give exactly what the strict reader
// gives for the whole text (the same value, keys given twice and all, or a
// refusal), with memory about the size of its texts.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "documents/records.h"
#include "documents_test_support.h"
#include "lib/json_files.h"
#include "lib/json_text.h"

namespace nebri {
namespace {

namespace fs = std::filesystem;

class JsonFileRead : public documents::testing::TempHomeTest {
 protected:
  fs::path write(const std::string& bytes) {
    auto path = root_ / "value.json";
    documents::testing::write_bytes(path, bytes);
    return path;
  }
};

// Every string long enough to be taken out, chunks small enough that quotes,
// backslash runs, escapes and characters fall across their edges.
std::vector<JsonFileReading> small_readings() {
  std::vector<JsonFileReading> readings;
  for (std::size_t chunk : {1, 2, 3, 5, 8, 64}) {
    for (std::size_t long_bytes : {0, 1, 3}) readings.push_back({0, chunk, long_bytes});
  }
  return readings;
}

TEST_F(JsonFileRead, ReadInChunksGivesWhatTheWholeTextGives) {
  struct Case {
    const char* name;
    std::string json;
    bool valid;
  };
  const std::string long_run(300, 'x');
  const Case cases[] = {
      {"record", R"({"text":"abc","savedText":"de"})", true},
      {"escapes", R"({"text":"a\"b\\c\/d\b\f\n\r\t","k":"\u00e9\u20AC\ud83d\ude00"})", true},
      {"backslash runs before quotes", R"(["\\","\\\\","\\\"","a\\\\\"b\\"])", true},
      {"raw characters", "[\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\", \"\xf4\x8f\xbf\xbf\"]", true},
      {"long key and value", "{\"" + long_run + "\":\"" + long_run + "\\n" + long_run + "\"}", true},
      {"key given twice", R"({"text":"a","text":"b"})", true},
      {"empty strings", R"({"":"","a":[""," ",""]})", true},
      {"numbers and kinds", R"([-0, 0, 1, -1, 18446744073709551615, 1.5, true, false, null])", true},
      {"blanks around", " \n\t\r{\"a\" : [ \"b\" , \"c\" ] }\n\t ", true},
      {"nested", R"([[["a"],{"b":{"c":"d"}}],"e"])", true},
      {"bad escape", R"({"text":"ab\x"})", false},
      {"short unicode escape", R"(["\u12"])", false},
      {"lone surrogate", R"(["\ud83d"])", false},
      {"raw control character", "[\"a\nb\"]", false},
      {"ill-formed UTF-8", "[\"\xc0\xaf\"]", false},
      {"cut sequence", "[\"\xe2\x82\"]", false},
      {"no closing quote", R"({"text":"abc)", false},
      {"escaped closing quote only", R"(["abc\"])", false},
      {"text after the value", R"({"a":"b"} "c")", false},
      {"two values", R"("a" "b")", false},
      {"byte-order mark", "\xef\xbb\xbf{\"a\":\"b\"}", false},
      {"empty file", "", false},
      {"blanks then x", std::string(1000, ' ') + "x", false},
      {"quote alone", "\"", false},
      {"string outside a container", R"({"a":"b"}")", false},
  };
  for (const auto& c : cases) {
    auto whole = parse_json_text(c.json);
    ASSERT_EQ(whole.ok(), c.valid) << c.name << (whole ? "" : ": " + whole.error());
    auto path = write(c.json);
    for (const auto& reading : small_readings()) {
      auto read = parse_json_file(path, Links::Follow, SIZE_MAX, reading);
      std::string where = std::string(c.name) + ", chunks of " + std::to_string(reading.chunk_bytes) +
                          ", strings from " + std::to_string(reading.long_string_bytes) + " bytes";
      ASSERT_EQ(read.ok(), c.valid) << where << (read ? "" : ": " + read.error());
      if (!c.valid) {
        EXPECT_EQ(read.error(), whole.error()) << where;
        continue;
      }
      EXPECT_EQ(json::dump_compact(*read), json::dump_compact(*whole)) << where;
      if (read->is_object()) EXPECT_EQ(read->size(), whole->size()) << where;
    }
  }
}

TEST_F(JsonFileRead, BoundsAndLinksHoldForLargeFiles) {
  const std::string json = "{\"text\":\"" + std::string(5000, 'a') + "\"}";
  auto path = write(json);
  JsonFileReading reading{16, 64, 16};
  auto too_large = parse_json_file(path, Links::Follow, json.size() - 1, reading);
  ASSERT_FALSE(too_large);
  EXPECT_EQ(too_large.error(), kFileTooLargeText);
  EXPECT_TRUE(parse_json_file(path, Links::Follow, json.size(), reading));
  auto link = root_ / "link.json";
  fs::create_symlink(path, link);
  EXPECT_FALSE(parse_json_file(link, Links::Refuse, SIZE_MAX, reading));
  EXPECT_TRUE(parse_json_file(link, Links::Follow, SIZE_MAX, reading));
}

// A 100 MB content file written as the store writes one: two texts of about
// 50 MB with an escape on every line.
std::string hundred_megabyte_content(const std::string& line) {
  std::string json = "{\"text\":\"";
  json.reserve((100u << 20) + 64);
  while (json.size() < (50u << 20)) json += line;
  json += "\",\"savedText\":\"";
  while (json.size() < (100u << 20)) json += line;
  json += "\"}\n";
  return json;
}

struct ChildRun {
  bool ok = false;
  long peak_kib = 0;
  double cpu_seconds = 0;
};

// Runs `work` in a child process: whether it answered true, its peak
// resident memory above what a child that does nothing has, and its CPU.
template <class Work>
ChildRun in_child(Work work) {
  auto run = [](auto body) {
    pid_t child = ::fork();
    if (child == 0) ::_exit(body() ? 0 : 1);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    ChildRun outcome;
    outcome.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    outcome.peak_kib = usage.ru_maxrss;
    outcome.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return outcome;
  };
  ChildRun idle = run([] { return true; });
  ChildRun outcome = run(work);
  outcome.peak_kib -= idle.peak_kib;
  return outcome;
}

TEST_F(JsonFileRead, AHundredMegabyteRecordCostsAboutItsTextsInMemory) {
  const std::string line = "the quick brown fox \\\"jumps\\\" over the lazy dog \\u00e9\\n";
  const std::string decoded_line = "the quick brown fox \"jumps\" over the lazy dog \xc3\xa9\n";
  auto path = write(hundred_megabyte_content(line));
  const std::size_t lines = (50u << 20) / line.size() + 1;
  const std::size_t text_bytes = 2 * lines * decoded_line.size();

  ChildRun run = in_child([&] {
    auto content = read_json_file(path, documents::take_saved_tab_content, Links::Refuse);
    if (!content) return false;
    for (const std::string* text : {&content->text, &content->savedText}) {
      if (text->size() % decoded_line.size() != 0 || text->size() < (49u << 20) / line.size() * decoded_line.size()) {
        return false;
      }
      if (text->substr(0, decoded_line.size()) != decoded_line) return false;
      if (text->substr(text->size() - decoded_line.size()) != decoded_line) return false;
    }
    return content->text.size() + content->savedText.size() <= text_bytes;
  });
  ASSERT_TRUE(run.ok);
  // Far above the target of a second or two, so that no slow machine fails it.
  EXPECT_LT(run.cpu_seconds, 60.0);
  // The texts and a chunk; reading the file whole, or copying the texts into
  // the record, takes twice the texts and more.
  EXPECT_LT(run.peak_kib * 1024.0, 1.5 * static_cast<double>(text_bytes)) << run.peak_kib << " KiB";
}

TEST_F(JsonFileRead, ADamagedLargeContentFileIsRefusedAndKept) {
  struct Case {
    const char* name;
    std::string tail;  // what follows two megabytes of a valid text
  };
  const std::string body = "{\"text\":\"" + std::string(2u << 20, 'a');
  const Case cases[] = {
      {"bad escape at the end", "\\q\",\"savedText\":\"\"}"},
      {"control character", "\x01\",\"savedText\":\"\"}"},
      {"cut character", "\xe2\x82\",\"savedText\":\"\"}"},
      {"no closing quote", ",\"savedText\":\"\"}"},
      {"no closing brace", "\",\"savedText\":\"\""},
  };
  for (const auto& c : cases) {
    auto path = write(body + c.tail);
    auto read = parse_json_file(path);
    ASSERT_FALSE(read) << c.name;
    EXPECT_NE(read.error().find("parse error"), std::string::npos) << c.name << ": " << read.error();

    // Through the store: the tab is not restored, and its file stays as it was.
    std::string name = std::string(64, 'b') + ".json";
    documents::testing::write_bytes(tabs_dir() / name, body + c.tail);
    documents::testing::write_bytes(manifest_file(),
                                    R"({"tabs":[{"id":"t","contentFile":")" + name + R"("}],"activeTabId":"t"})");
    auto outcome = documents::testing::run_invoke(root_, "saved_app_state", "{}");
    ASSERT_EQ(outcome.exit_code, 0) << c.name;
    EXPECT_EQ(outcome.output.find("\"text\""), std::string::npos) << c.name;
    EXPECT_EQ(documents::testing::read_bytes(tabs_dir() / name), body + c.tail) << c.name;
  }
}

}  // namespace
}  // namespace nebri
