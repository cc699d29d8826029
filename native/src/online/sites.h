// Where the online services live and what they are verified against.
#pragma once

#include <string>
#include <string_view>

namespace nebri::online {

struct Sites {
  std::string editor_site;  // update feed, download and history pages
  std::string main_site;    // contact endpoints
  std::string contact_signing_key;
  std::string_view roots;   // PEM roots the servers must chain to

  // The addresses, key and roots the program was built with.
  static Sites from_build();
};

}  // namespace nebri::online
