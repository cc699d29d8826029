/*
 * Copies the build's addresses and signing key into a Sites, while the roots remain a view.
 */
#include "online/sites.h"

#include "online/http/build_settings.h"
#include "online/http/root_certificates.h"

namespace nebri::online {

Sites Sites::from_build() {
  const auto& settings = http::build_settings();
  return {settings.editor_site, settings.main_site, settings.contact_signing_key,
          http::root_certificates()};
}

}  // namespace nebri::online
