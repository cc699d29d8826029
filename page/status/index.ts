// The status bar at the bottom of the window, shared by the whole page, and
// its texts: the page surface.
export {
  followEditsInStatusBar,
  getDocumentCountText,
  refreshStatusBar,
  renderSyntaxErrorCount,
  updateDocumentButtons,
  updateStatusBar,
  updateSyntaxCheckButton,
} from "./status-bar";
export { formatStatusText, statusTexts } from "./status-texts";
