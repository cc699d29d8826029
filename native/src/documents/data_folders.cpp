/*
 * Builds the paths of the state file and the session store under the handle's config folder,
 * creating folders first and returning the first failure as the error.
 */
#include "documents/data_folders.h"

#include "lib/json_files.h"

namespace nebri::documents {

Result<std::filesystem::path> state_file_path(const AppHandle& app) {
  auto folder = app.app_config_dir();
  if (!folder) return make_error(folder.error());
  Status created = create_folder_chain(*folder);
  if (!created) return make_error(created.error());
  return *folder / kStateFileName;
}

Result<std::filesystem::path> session_store_directory(const AppHandle& app) {
  auto config = app.app_config_dir();
  if (!config) return make_error(config.error());
  Status created = create_folder_chain(*config);
  if (!created) return make_error(created.error());
  std::filesystem::path store = *config / kSessionFolderName;
  // The config folder exists by now, so the 0700 mode is meant for the store and its tabs folder.
  created = create_folder_chain(store / "tabs", kSessionFolderMode);
  if (!created) return make_error(created.error());
  return store;
}

}  // namespace nebri::documents
