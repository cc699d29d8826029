/*
 * Lists the helper modes in a static array, so the returned span stays valid.
 */
#include "program/helper_modes.h"

#include "settings/font_families.h"

namespace nebri::program {

std::span<const HelperMode> program_helper_modes() {
  static const HelperMode modes[] = {
      {settings::kFontFamiliesHelperMode, settings::gather_font_family_names},
  };
  return modes;
}

}  // namespace nebri::program
