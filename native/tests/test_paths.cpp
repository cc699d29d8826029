/*
 * Hands out paths set by build macros as C strings, one function for each macro.
 */
#include "test_paths.h"

namespace nebri::test_paths {

const char* invoke_binary() { return NEBRI_INVOKE_PATH; }
const char* loopback_server() { return NEBRI_LOOPBACK_SERVER; }
const char* make_test_ca() { return NEBRI_MAKE_TEST_CA; }
const char* lsp_fixtures() { return NEBRI_LSP_FIXTURES; }

}  // namespace nebri::test_paths
