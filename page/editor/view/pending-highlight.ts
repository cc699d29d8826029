// The mark of a drawn row that shows plain text while the scan of a long
// document has not passed it yet; the highlighting slices draw it again.
export const pendingHighlightClass = "is-pending-highlight";
