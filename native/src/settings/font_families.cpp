/*
 * Lists font families in two halves. gather_font_family_names builds a fontconfig database and
 * packs the names into one string; installed_font_families starts a helper in the matching mode,
 * cuts the returned string apart, then sorts and thins the names. The font folders are surveyed
 * before fontconfig scans them, and the survey decides whether the library builds its own database
 * or is fed folder by folder.
 */
#include "settings/font_families.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <set>

#include "lib/unicode_case.h"
#include "settings/font_folders.h"
#include "lib/core/helper_process.h"

namespace nebri::settings {
namespace {

bool equal_ignoring_ascii_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // Changes the bytes A to Z alone. The bytes of a multi-byte UTF-8 letter pass through as they
  // are, so "É" and "é" count as different.
  auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

void gather_family_names(FcFontSet* faces, std::vector<std::string>& names) {
  if (faces == nullptr) return;
  for (int face = 0; face < faces->nfont; ++face) {
    FcChar8* family = nullptr;
    // A face can carry several family values, numbered from 0; the first number without a match
    // ends the loop. The text belongs to the pattern, so it is copied before the configuration is
    // destroyed.
    for (int i = 0; FcPatternGetString(faces->fonts[face], FC_FAMILY, i, &family) == FcResultMatch; ++i) {
      names.emplace_back(reinterpret_cast<const char*>(family));
    }
  }
}

}  // namespace

std::vector<std::string> sorted_unique_font_families(std::vector<std::string> names) {
  struct Keyed {
    std::string key;
    std::string name;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(names.size());
  // A braced list is evaluated from left to right, so the key is made before the name is moved
  // away. Swapping the two members would key emptied strings.
  for (auto& name : names) keyed.push_back({lower_case_full(name), std::move(name)});
  // Stable, so names with one key keep the order they were gathered in and the first spelling
  // wins: "Arial", "ARIAL" leaves "Arial".
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  std::vector<std::string> unique;
  for (auto& entry : keyed) {
    if (!unique.empty() && equal_ignoring_ascii_case(unique.back(), entry.name)) continue;
    unique.push_back(std::move(entry.name));
  }
  return unique;
}

namespace {

std::string xml_escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::vector<std::string> string_list(FcStrList* list) {
  std::vector<std::string> out;
  if (list == nullptr) return out;
  while (FcChar8* text = FcStrListNext(list)) out.emplace_back(reinterpret_cast<const char*>(text));
  FcStrListDone(list);
  return out;
}

// The library refuses the tainted folders when it meets them below another
// folder; their files are handed over one by one, and the clean folders
// that only they lead to, and the clean top folders, are read whole.
void load_around_tainted(FcConfig* config, const std::vector<std::string>& tops, const FontFolderSurvey& survey) {
  // The refusals must be loaded before the first folder is added, because they act while folders
  // are scanned. Each glob is the bare folder path, which does not match the files inside, so
  // those can still be added singly. Escaping keeps the XML well formed: "/R&B" becomes
  // "/R&amp;B".
  std::string refusals = "<fontconfig><selectfont><rejectfont>";
  for (const auto& folder : survey.tainted) refusals += "<glob>" + xml_escaped(folder) + "</glob>";
  refusals += "</rejectfont></selectfont></fontconfig>";
  FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(refusals.c_str()), FcFalse);
  std::set<std::string> tainted(survey.tainted.begin(), survey.tainted.end());
  auto bytes = [](const std::string& text) { return reinterpret_cast<const FcChar8*>(text.c_str()); };
  for (const auto& top : tops) {
    if (tainted.count(top) == 0) FcConfigAppFontAddDir(config, bytes(top));
  }
  for (const auto& folder : survey.clean_below_tainted) FcConfigAppFontAddDir(config, bytes(folder));
  for (const auto& file : survey.files_of_tainted) FcConfigAppFontAddFile(config, bytes(file));
}

}  // namespace

std::string gather_font_family_names() {
  // A fresh database on each call: fonts installed since the last one count.
  std::unique_ptr<FcConfig, void (*)(FcConfig*)> config(FcInitLoadConfig(), FcConfigDestroy);
  // No configuration gives an empty text, which the caller splits into an empty list, not an
  // error.
  if (!config) return {};
  std::vector<std::string> tops = string_list(FcConfigGetFontDirs(config.get()));
  FontFolderSurvey survey = survey_font_folders(tops);
  if (survey.tainted.empty()) FcConfigBuildFonts(config.get());
  else load_around_tainted(config.get(), tops, survey);
  std::vector<std::string> names;
  // Both sets are read because the branch above decides which is filled: the system set by
  // FcConfigBuildFonts, the application set by the folders and files added singly. A set that was
  // not filled may be null, which gather_family_names accepts.
  gather_family_names(FcConfigGetFonts(config.get(), FcSetSystem), names);
  gather_family_names(FcConfigGetFonts(config.get(), FcSetApplication), names);
  std::string packed;
  for (const auto& name : names) {
    packed += name;
    packed += '\0';
  }
  return packed;
}

Result<std::vector<std::string>> installed_font_families(std::chrono::milliseconds time_limit) {
  // In a helper: a font configuration that never ends (FONTCONFIG_FILE at
  // /dev/zero) or thousands of missing font folders would otherwise hold a
  // worker, and the memory it grows, for good.
  HelperOutcome outcome = run_helper(kFontFamiliesHelperMode, {time_limit, kFontListMemoryBytes});
  if (outcome.kind == HelperOutcome::Kind::TimedOut) return make_error(kFontListTimedOutText);
  if (outcome.kind == HelperOutcome::Kind::Failed) return make_error(kFontListFailedText);
  std::vector<std::string> names;
  // For "A\0B\0" the zeros are found at 1 and 3, giving "A" and "B"; the search from 4 then ends
  // the loop. Bytes after the last zero would be dropped, so the packing side ends each name with
  // one.
  std::size_t start = 0;
  for (std::size_t end; (end = outcome.bytes.find('\0', start)) != std::string::npos; start = end + 1) {
    names.emplace_back(outcome.bytes, start, end - start);
  }
  return sorted_unique_font_families(std::move(names));
}

}  // namespace nebri::settings
