// The program's helper modes (see lib/core/helper_process.h): every
// executable serves them first in main, so any of them can start a helper.
#pragma once

#include <span>

#include "lib/core/helper_process.h"

namespace nebri::program {

std::span<const HelperMode> program_helper_modes();

}  // namespace nebri::program
