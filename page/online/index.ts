// Online services (update check and contact): the page surface.
export {
  closeUpdateModal,
  dismissUpdateVersion,
  openAppUpdatePage,
  openUpdateModal,
  renderUpdateNotice,
  startUpdateChecks,
} from "./update-notice";

export { closeContactForm, openContactForm, sendContactForm } from "./contact-form";
