// Commands of the settings: shared settings files, fonts, editions.
#include "settings/command_table.h"

#include "lib/core/command_shorthand.h"
#include "settings/distribution.h"
#include "settings/font_families.h"
#include "settings/shared_settings.h"

namespace nebri::settings {

using namespace command_shorthand;

// Adds the settings commands to the caller's table, each as a name with a handler that answers
// through reply.
void add_settings_commands(CommandTable& table) {
  table.push_back(sync("read_shared_editor_settings", [](Ctx context, Args args, Label, Reply reply) {
    NEBRI_ARG(source_channel, args.string("sourceChannel"));
    auto record = read_shared_editor_settings(context.app, source_channel);
    // Having no record is not an error here: the caller gets a JSON null.
    reply(record ? to_json(*record) : json::Json(nullptr));
  }));
  table.push_back(sync("write_shared_editor_settings", [](Ctx context, Args args, Label, Reply reply) {
    NEBRI_ARG(source_channel, args.string("sourceChannel"));
    NEBRI_ARG(settings, args.string_map("settings"));
    NEBRI_ARG(legacy_compatible, args.boolean("legacyCompatible"));
    answer(reply, write_shared_editor_settings(context.app, source_channel, settings, legacy_compatible),
           [](const SharedEditorSettings& record) { return to_json(record); });
  }));
  // Loading a font database can take seconds after many new fonts: on the
  // pool, so the windows keep answering.
  table.push_back({"installed_font_families", CommandMode::Asynchronous, [](Ctx, Args, Label, Reply reply) {
                     auto families = installed_font_families();
                     // Returns at once, so that a failure is answered with the error alone and the
                     // list below is not touched.
                     if (!families) return reply(make_error(families.error()));
                     json::Json names = json::Json::array();
                     // The list belongs to this handler, so its strings can be moved out instead
                     // of copied.
                     for (auto& name : *families) names.push_back(std::move(name));
                     reply(std::move(names));
                   }});
  table.push_back(sync("distribution_status", [](Ctx context, Args, Label, Reply reply) {
    reply(distribution_status(context.app));
  }));
  table.push_back(sync("open_installed_apps_settings", [](Ctx, Args, Label, Reply reply) {
    // The command stays in the table although it cannot work here, so a caller gets this text as
    // the reason.
    reply(make_error("Installed Apps settings are only available on Windows."));
  }));
}

}  // namespace nebri::settings
