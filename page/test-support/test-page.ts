// Test helper: the page template mounted in the test document, its elements
// held, and the frame state reset.
import { registerPageElements, mountPageTemplate } from "../ui";
import { editorState } from "../editor/state";

export function mountTestPage(): HTMLElement {
  document.body.innerHTML = '<div id="app"></div>';
  const app = document.getElementById("app") as HTMLElement;
  mountPageTemplate(app);
  registerPageElements(app);
  editorState.openTabs = [];
  editorState.activeTabId = null;
  editorState.renderLoaderToken = 0;
  return app;
}
