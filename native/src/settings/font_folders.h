// A look at the font folders before the font library reads them: a folder
// holding a pipe, device or socket (a pipe named like a font) would make it
// wait for good on opening that entry, so such folders are found first.
#pragma once

#include <string>
#include <vector>

namespace nebri::settings {

struct FontFolderSurvey {
  // Folders holding an entry that is neither a file nor a folder, under
  // every path by which the walk reached them.
  std::vector<std::string> tainted;
  // The regular files of those folders, to be read one by one.
  std::vector<std::string> files_of_tainted;
  // Folders without such an entry directly below a tainted one: the library
  // may read them whole, but it would not reach them past a refused parent.
  std::vector<std::string> clean_below_tainted;
};

// Walks the folders and everything below them as the font library does
// (names beginning with "." passed over, links followed), each folder once.
FontFolderSurvey survey_font_folders(const std::vector<std::string>& tops);

}  // namespace nebri::settings
