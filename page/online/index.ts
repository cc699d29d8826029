// Online services (update check and contact): the page surface.
export {
  checkForUpdate,
  closeUpdateModal,
  dismissUpdateVersion,
  openAppUpdatePage,
  openUpdateModal,
  renderUpdateNotice,
  startUpdateChecks,
  updateState,
} from "./update-notice";
export { formatUpdateText, updateTexts } from "./update-texts";

export { closeContactForm, openContactForm, sendContactForm } from "./contact-form";
