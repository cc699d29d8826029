// The shared settings files in ~/.nebri and the distribution status.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>

#include "documents_test_support.h"
#include "settings/distribution.h"
#include "settings/shared_settings.h"

namespace nebri::settings {
namespace {

namespace fs = std::filesystem;
using documents::testing::read_bytes;
using documents::testing::snapshot;
using documents::testing::write_bytes;

// Calls the shared settings and distribution functions directly and checks their results against
// the files under root_/.nebri. Writes go to a file per channel and, on request, to a legacy file
// as well; reads try the channel's file first and then the legacy one. The later tests use
// oversized files to bound the memory and time a read may take. The path helpers name the files
// the tests plant and inspect, so their names must match those the tested code uses.
class SharedSettings : public documents::testing::TempHomeTest {
 protected:
  fs::path shared() const { return root_ / ".nebri"; }
  fs::path web_file() const { return shared() / "shared-settings-web-v1.json"; }
  fs::path store_file() const { return shared() / "shared-settings-store-v1.json"; }
  fs::path legacy_file() const { return shared() / "shared-settings-v1.json"; }

  // A failed write is recorded as a test failure and gives an empty record, so the error is never
  // dereferenced and the calling test runs on.
  SharedEditorSettings write(const std::string& channel, const std::map<std::string, std::string>& values,
                             bool legacy = false) {
    auto written = write_shared_editor_settings(app_, channel, values, legacy);
    EXPECT_TRUE(written) << written.error();
    return written ? *written : SharedEditorSettings{};
  }
};

TEST_F(SharedSettings, WritesTheNormalisedChannelsFileWithPermittedKeysOnly) {
  // "Store" is not exactly "store", so it becomes "web". "editor.Language" differs from a
  // permitted key in case alone and is dropped, as is "other".
  auto record = write("Store", {{"editor.language", "\"de\""}, {"editor.Language", "x"}, {"other", "y"}});
  EXPECT_EQ(record.sourceChannel, "web");
  EXPECT_EQ(record.settings, (std::map<std::string, std::string>{{"editor.language", "\"de\""}}));
  EXPECT_TRUE(fs::exists(web_file()));
  EXPECT_FALSE(fs::exists(store_file()));
  EXPECT_FALSE(fs::exists(legacy_file()));
  EXPECT_EQ(read_bytes(web_file()), json::dump_compact(to_json(record)) + "\n");

  for (const char* channel : {"store ", "", "STORE", "web"}) {
    EXPECT_EQ(normalized_channel(channel), "web") << channel;
  }
  EXPECT_EQ(normalized_channel("store"), "store");
}

TEST_F(SharedSettings, CarriesValuesByteForByte) {
  auto record = write("web", {{"editor.snippets", "a/b\t\xc3\xa9\x01\""}});
  // The stamp is taken from the returned record, as it cannot be known beforehand. The tab and the
  // 0x01 byte are written as escapes, while the slash and the UTF-8 bytes stay as they are.
  std::string expected = R"({"sourceChannel":"web","updatedAtMs":)" + std::to_string(record.updatedAtMs) +
                         R"(,"settings":{"editor.snippets":"a/b\t)" "\xc3\xa9" R"(\u0001\""}})" "\n";
  EXPECT_EQ(read_bytes(web_file()), expected);
  auto back = read_shared_editor_settings(app_, "web");
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, record);
}

TEST_F(SharedSettings, EmptySettingsAndTheStamp) {
  // Clock readings on both sides bracket the stamp. The comparisons allow equality because the
  // whole write can fall within one millisecond.
  auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch()).count();
  auto record = write("web", {});
  auto after = std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch()).count();
  EXPECT_TRUE(record.settings.empty());
  EXPECT_GE(record.updatedAtMs, static_cast<std::uint64_t>(before));
  EXPECT_LE(record.updatedAtMs, static_cast<std::uint64_t>(after));
  // An empty map is still written as an empty object, not left out.
  EXPECT_NE(read_bytes(web_file()).find(R"("settings":{})"), std::string::npos);
}

TEST_F(SharedSettings, LegacyCompatibleWritesTwoIdenticalFilesWithOneStamp) {
  write_bytes(web_file(), "old");
  auto record = write("web", {{"editor.minimapVisible", "true"}}, true);
  // Equal bytes also prove that both files carry the same stamp, and that the "old" text was
  // replaced rather than appended to.
  EXPECT_EQ(read_bytes(web_file()), read_bytes(legacy_file()));
  EXPECT_EQ(read_bytes(web_file()), to_json_text(record) + "\n");
  // A second write replaces the whole file: a key no longer sent is gone.
  write("web", {{"editor.language", "\"en\""}}, false);
  EXPECT_EQ(read_bytes(web_file()).find("minimapVisible"), std::string::npos);
  // The second write passed false for legacy, so the legacy file keeps the first record and the
  // two files now differ.
  EXPECT_NE(read_bytes(legacy_file()).find("minimapVisible"), std::string::npos);
}

TEST_F(SharedSettings, AFolderThatCannotBeMadeGivesTheSystemTextAndNoFile) {
  write_bytes(root_ / "plain-file", "x");
  AppHandle blocked = app_;
  blocked.home = root_ / "plain-file";
  auto written = write_shared_editor_settings(blocked, "web", {{"editor.language", "x"}}, true);
  ASSERT_FALSE(written);
  // mkdir of home/.nebri is the step that fails: the file stands where a folder must be.
  EXPECT_EQ(written.error(), "Not a directory (os error 20)");
  // The same blocked home makes a read answer with no record.
  EXPECT_FALSE(read_shared_editor_settings(blocked, "web"));

  // A default handle has no home, so the folder lookup itself fails, and the write passes on that
  // same "unknown path" text.
  AppHandle homeless;
  auto no_home = write_shared_editor_settings(homeless, "web", {}, false);
  ASSERT_FALSE(no_home);
  EXPECT_EQ(no_home.error(), "unknown path");
  EXPECT_EQ(shared_nebri_directory(homeless).error(), "unknown path");
}

TEST_F(SharedSettings, ReadsOnlyRecordsOfTheChannelAndChangesNothing) {
  struct Case {
    const char* label;
    std::string store_text;   // "" leaves the file out
    std::string legacy_text;  // "" leaves the file out
    std::optional<std::string> answer;  // compact JSON of the reply
  };
  // A record counts only if it parses and names the asked channel; otherwise the legacy file is
  // tried under the same rule. In the second case the store file says "web", so the legacy record
  // with stamp 7 answers, and its key "x" survives because reading does not filter keys. A missing
  // stamp reads as 0 and missing settings as empty. A repeated key spoils the record at the top
  // level, but inside settings the last value wins.
  const Case cases[] = {
      {"own file", R"({"sourceChannel":"store","updatedAtMs":5,"settings":{"editor.language":"\"de\""}})", "",
       R"({"sourceChannel":"store","updatedAtMs":5,"settings":{"editor.language":"\"de\""}})"},
      {"other channel falls to legacy", R"({"sourceChannel":"web","updatedAtMs":5,"settings":{}})",
       R"({"sourceChannel":"store","updatedAtMs":7,"settings":{"x":"kept as read"}})",
       R"({"sourceChannel":"store","updatedAtMs":7,"settings":{"x":"kept as read"}})"},
      {"legacy of the other channel", "", R"({"sourceChannel":"web","updatedAtMs":7,"settings":{}})",
       std::nullopt},
      {"empty object", "{}", "{}", std::nullopt},
      {"number in settings", R"({"sourceChannel":"store","settings":{"editor.language":5}})", "",
       std::nullopt},
      {"null in settings", R"({"sourceChannel":"store","settings":{"editor.language":null}})", "",
       std::nullopt},
      {"top-level key twice", R"({"sourceChannel":"store","sourceChannel":"store","settings":{}})", "",
       std::nullopt},
      {"key twice in settings keeps the last",
       R"({"sourceChannel":"store","settings":{"editor.language":"1","editor.language":"2"}})", "",
       R"({"sourceChannel":"store","updatedAtMs":0,"settings":{"editor.language":"2"}})"},
      {"array form", R"(["store",9,{"editor.snippets":"[]"}])", "",
       R"({"sourceChannel":"store","updatedAtMs":9,"settings":{"editor.snippets":"[]"}})"},
      {"negative stamp", R"({"sourceChannel":"store","updatedAtMs":-1})", "", std::nullopt},
      {"not JSON", "not json", R"({"sourceChannel":"store"})",
       R"({"sourceChannel":"store","updatedAtMs":0,"settings":{}})"},
      {"no files", "", "", std::nullopt},
  };
  for (const auto& c : cases) {
    fs::remove_all(shared());
    if (!c.store_text.empty()) write_bytes(store_file(), c.store_text);
    if (!c.legacy_text.empty()) write_bytes(legacy_file(), c.legacy_text);
    // Reading creates the folder itself, so it is made before the snapshot; otherwise the "no
    // files" case would show a change.
    fs::create_directories(shared());
    auto before = snapshot(shared());
    auto answer = read_shared_editor_settings(app_, "store");
    if (c.answer) {
      ASSERT_TRUE(answer) << c.label;
      EXPECT_EQ(json::dump_compact(to_json(*answer)), *c.answer) << c.label;
    } else {
      EXPECT_FALSE(answer) << c.label;
    }
    EXPECT_EQ(snapshot(shared()), before) << c.label;
  }
}

// A record followed by blanks up to `size` bytes: still valid JSON.
void write_padded(const fs::path& file, const std::string& record, std::size_t size) {
  // The size must be at least the record's length, or the unsigned subtraction wraps around to a
  // huge count.
  write_bytes(file, record + std::string(size - record.size(), ' '));
}

// A file of `size` bytes that takes no room on disk (all zero bytes).
void write_sparse(const fs::path& file, off_t size) {
  // The file must exist before truncate can extend it. A failed assertion leaves only this helper,
  // not the test that called it.
  write_bytes(file, "");
  ASSERT_EQ(::truncate(file.c_str(), size), 0) << file;
}

// On Linux ru_maxrss is in KiB and is a high-water mark that never falls, so callers compare two
// readings to see how far the peak rose.
long peak_memory_kib() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The shift is done in off_t because 2 << 30 is 2147483648, one more than a 32-bit int can hold.
constexpr off_t kTwoGiB = off_t{2} << 30;

TEST_F(SharedSettings, AFileAboveTheBoundCountsAsAbsentWithoutBeingRead) {
  // Files used to be read whole before they were judged: a 2 GiB sparse
  // file cost a minute and 2 GB at every start.
  const std::string store = R"({"sourceChannel":"store","updatedAtMs":5,"settings":{}})";
  // The two records differ only in their stamps, so an answer of 5 or 7 tells which file it came
  // from.
  const std::string legacy = R"({"sourceChannel":"store","updatedAtMs":7,"settings":{}})";
  struct Case {
    const char* label;
    off_t store_size;  // < 0: a sparse file of minus that size
    std::optional<std::uint64_t> answer;
  };
  const Case cases[] = {
      {"exactly at the bound", static_cast<off_t>(kMaxSharedFileBytes), 5},
      {"one byte over: the legacy file answers", static_cast<off_t>(kMaxSharedFileBytes) + 1, 7},
      {"2 GiB sparse: the legacy file answers", -kTwoGiB, 7},
  };
  long peak_before = peak_memory_kib();
  auto started = std::chrono::steady_clock::now();
  for (const auto& c : cases) {
    fs::remove_all(shared());
    // The sign picks the kind of file: a size of -2147483648 makes a sparse file of 2147483648
    // bytes, while a positive size makes a padded record that still parses.
    if (c.store_size >= 0) write_padded(store_file(), store, static_cast<std::size_t>(c.store_size));
    else write_sparse(store_file(), -c.store_size);
    write_bytes(legacy_file(), legacy);
    auto answer = read_shared_editor_settings(app_, "store");
    ASSERT_TRUE(answer) << c.label;
    EXPECT_EQ(answer->updatedAtMs, *c.answer) << c.label;
  }
  // The store file is still the sparse one from the last case, so neither file is left to answer.
  write_sparse(legacy_file(), kTwoGiB);
  EXPECT_FALSE(read_shared_editor_settings(app_, "store")) << "both files sparse";
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  // Twice the bound at most, for the files at the bound and their parse.
  EXPECT_LT(peak_memory_kib() - peak_before, 256 * 1024) << "KiB more at the peak";
}

TEST_F(SharedSettings, ReadCreatesTheSharedFolder) {
  // Nothing is found, yet the read leaves the folder behind, which the next check relies on.
  EXPECT_FALSE(read_shared_editor_settings(app_, "web"));
  EXPECT_TRUE(fs::is_directory(shared()));
}

TEST_F(SharedSettings, PermittedKeysAreExactlyTheEightShared) {
  for (const char* key : {"editor.language", "editor.snippets", "editor.syntaxTheme", "editor.viewSettings",
                          "editor.minimapVisible", "editor.behaviorSettings", "editor.showIgnoredFolders",
                          "editor.markdownPreviewTheme"}) {
    EXPECT_TRUE(permitted_shared_setting_key(key)) << key;
  }
  // Near misses: wrong case, a trailing blank, another key with the same prefix, the empty key and
  // a missing prefix. Matching is exact.
  for (const char* key : {"editor.Language", "editor.language ", "editor.lspSettings", "", "language"}) {
    EXPECT_FALSE(permitted_shared_setting_key(key)) << key;
  }
}

TEST_F(SharedSettings, DistributionStatusRemovesOnlyAReadableMarker) {
  const std::string fixed =
      R"({"channel":"web","msiInstalled":false,"storeInstalled":false,"msiExecutable":null,"storePackageFamilyName":null})";
  struct Case {
    std::string marker;
    bool removed;
  };
  // Every known field may be missing, so "{}" is a readable marker, and unknown keys such as
  // "other" are ignored. A negative stamp, a number as version or a repeated key makes it
  // unreadable, and then the file stays.
  const Case cases[] = {
      {R"({"version":"1"})", true},
      {"{}", true},
      {R"({"packageFamilyName":null,"version":"2","updatedAtMs":3,"other":[1]})", true},
      {"not json", false},
      {R"({"updatedAtMs":-1})", false},
      {R"({"version":1})", false},
      {R"({"version":"1","version":"1"})", false},
  };
  fs::path marker = shared() / "store-edition.json";
  for (const auto& c : cases) {
    write_bytes(marker, c.marker);
    // The reply is the same whether or not the marker could be read; only the file's fate differs.
    EXPECT_EQ(json::dump_compact(distribution_status(app_)), fixed) << c.marker;
    EXPECT_EQ(!fs::exists(marker), c.removed) << c.marker;
  }
  // A huge marker is not read at all, so it is no marker and stays.
  long peak_before = peak_memory_kib();
  write_sparse(marker, kTwoGiB);
  EXPECT_EQ(json::dump_compact(distribution_status(app_)), fixed);
  EXPECT_TRUE(fs::exists(marker));
  // Reading the 2 GiB marker whole would raise the peak far beyond these 64 MiB.
  EXPECT_LT(peak_memory_kib() - peak_before, 64 * 1024) << "KiB more at the peak";
  // Blanks after the object fill the file to exactly the limit, which is still accepted, so this
  // marker is removed.
  write_padded(marker, R"({"version":"1"})", kMaxSharedFileBytes);
  distribution_status(app_);
  EXPECT_FALSE(fs::exists(marker)) << "a marker at the bound is read";

  fs::remove_all(shared());
  EXPECT_EQ(json::dump_compact(distribution_status(app_)), fixed);
  EXPECT_TRUE(fs::is_directory(shared()));
  // Without a home there is no folder to look in, and the status still gives the fixed reply
  // instead of an error.
  EXPECT_EQ(json::dump_compact(distribution_status(AppHandle{})), fixed);
}

}  // namespace
}  // namespace nebri::settings
