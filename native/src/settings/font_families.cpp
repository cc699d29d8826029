#include "settings/font_families.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

#include "lib/unicode_case.h"

namespace nebri::settings {
namespace {

bool equal_ignoring_ascii_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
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
  for (auto& name : names) keyed.push_back({lower_case_full(name), std::move(name)});
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  std::vector<std::string> unique;
  for (auto& entry : keyed) {
    if (!unique.empty() && equal_ignoring_ascii_case(unique.back(), entry.name)) continue;
    unique.push_back(std::move(entry.name));
  }
  return unique;
}

std::vector<std::string> installed_font_families() {
  // A fresh database on each call: fonts installed since the last one count.
  std::unique_ptr<FcConfig, void (*)(FcConfig*)> config(FcInitLoadConfigAndFonts(), FcConfigDestroy);
  if (!config) return {};
  std::vector<std::string> names;
  gather_family_names(FcConfigGetFonts(config.get(), FcSetSystem), names);
  gather_family_names(FcConfigGetFonts(config.get(), FcSetApplication), names);
  return sorted_unique_font_families(std::move(names));
}

}  // namespace nebri::settings
