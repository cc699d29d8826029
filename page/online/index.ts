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

/** Not built yet. */
export function closeContactForm(): void {}
/** Not built yet. */
export async function openContactForm(): Promise<void> {}
/** Not built yet. */
export async function sendContactForm(): Promise<void> {}
