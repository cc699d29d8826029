#pragma once

// Where the test binary finds the programs and scripts it drives. Only
// test_paths.cpp carries the build's absolute paths, so every other test
// object compiles the same in any checkout and the compiler cache can share it.
namespace nebri::test_paths {

const char* invoke_binary();
const char* loopback_server();
const char* make_test_ca();
const char* lsp_fixtures();

}  // namespace nebri::test_paths
