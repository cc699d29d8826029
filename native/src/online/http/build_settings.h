// Addresses and keys chosen when the program is built.
#pragma once

#include <string>

namespace nebri::http {

struct BuildSettings {
  // Base address of the editor site: update feed and download pages.
  std::string editor_site;
  // Base address of the main site: contact endpoints and downloads.
  std::string main_site;
  // Key that signs contact messages; empty when the build has none.
  std::string contact_signing_key;
};

const BuildSettings& build_settings();

}  // namespace nebri::http
