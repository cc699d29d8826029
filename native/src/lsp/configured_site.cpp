// The download site of this build: the main site (build setting
// NEBRI_MAIN_SITE) and the digests NEBRI_LSP_DIGEST_<ID> and
// NEBRI_LSP_RUNTIME_DIGEST. An empty digest leaves its download unconfigured.
#include "lsp/pack_table.h"
#include "online/http/build_settings.h"

namespace nebri::lsp {

const PackSite& configured_pack_site() {
  static const PackSite site{
      http::build_settings().main_site,
      {
          {"lua", NEBRI_LSP_DIGEST_LUA},
          {"java", NEBRI_LSP_DIGEST_JAVA},
          {"cpp", NEBRI_LSP_DIGEST_CPP},
          {"go", NEBRI_LSP_DIGEST_GO},
          {"yaml", NEBRI_LSP_DIGEST_YAML},
          {"rust", NEBRI_LSP_DIGEST_RUST},
          {"python", NEBRI_LSP_DIGEST_PYTHON},
          {"php", NEBRI_LSP_DIGEST_PHP},
          {"web", NEBRI_LSP_DIGEST_WEB},
          {"typescript", NEBRI_LSP_DIGEST_TYPESCRIPT},
      },
      NEBRI_LSP_RUNTIME_DIGEST,
  };
  return site;
}

}  // namespace nebri::lsp
