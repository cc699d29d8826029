// Writes that wait for the frame after the one being drawn. A key's own
// frame then paints what the key changed alone (the web view repaints the box
// around everything a frame changed, so a write far from the caret row
// widens it), and the writes that can wait a frame (the status bar, the
// tab's dirty dot) go together into the next one. Requests made before then
// cost one write.

export interface NextFrameWrite {
  /** Queues the write for the next frame but one, unless it is queued already. */
  request(): void;
  /** Drops a queued write. */
  cancel(): void;
}

export function inNextFrame(write: () => void): NextFrameWrite {
  let frame = 0;
  return {
    request() {
      if (frame !== 0) return;
      frame = requestAnimationFrame(() => {
        frame = requestAnimationFrame(() => {
          frame = 0;
          write();
        });
      });
    },
    cancel() {
      if (frame !== 0) cancelAnimationFrame(frame);
      frame = 0;
    },
  };
}
