# Build settings of the language-server subsystem (target nebri_lsp): the
# expected SHA-256 digests of the pack and runtime archives on the main site
# (NEBRI_MAIN_SITE). They are empty by default, and a build without them
# answers "LSP pack download URL is not configured yet." to installs.
set(NEBRI_LSP_RUNTIME_DIGEST "" CACHE STRING "SHA-256 of /editor/nebri-node-linux-x64.zip")
set(nebri_lsp_definitions NEBRI_LSP_RUNTIME_DIGEST="${NEBRI_LSP_RUNTIME_DIGEST}")
foreach(pack lua java cpp go yaml rust python php web typescript)
  string(TOUPPER ${pack} upper)
  set(NEBRI_LSP_DIGEST_${upper} "" CACHE STRING "SHA-256 of /editor/nebri-lsp-${pack}.zip")
  list(APPEND nebri_lsp_definitions NEBRI_LSP_DIGEST_${upper}="${NEBRI_LSP_DIGEST_${upper}}")
endforeach()
set_source_files_properties(${NEBRI_SRC}/lsp/configured_site.cpp PROPERTIES
    COMPILE_DEFINITIONS "${nebri_lsp_definitions}")

pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(nebri_lsp PUBLIC nebri_http PkgConfig::LIBZIP)
