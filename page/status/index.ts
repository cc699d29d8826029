// The status bar at the bottom of the window, shared by the whole page, and
// its texts: the page surface.
export { followEditsInStatusBar, refreshErrorCount, refreshStatusBar, updateStatusBar } from "./status-bar";
export { followFormatFieldsSize } from "./format-button-size";
export { formatStatusText } from "./status-texts";
