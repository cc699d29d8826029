// Every fixed listener of the page, registered once while the page starts,
// in one order: listeners of one element and event run in the order they
// were added, so the order here is part of the behaviour.
import { registerDocumentListeners } from "../../documents";
import { wireImageConsentDialog, wireOutlineResizer } from "../../markdown";
import { wireColorNumberFields } from "../../settings";
import {
  registerEditingCoreListeners,
  registerFocusMemoryListeners,
  registerMouseSelectionListeners,
  registerToolListeners,
  registerViewportListeners,
} from "../../editor";
import { registerFileAndExplorerListeners } from "./files-explorer";
import { registerLayoutListeners } from "./layout";
import { registerPanelListeners } from "./panels";
import { registerResizerAndToolbarListeners } from "./resizers";
import { registerViewControlListeners } from "./view-controls";

export function registerPageListeners(): void {
  wireImageConsentDialog();
  registerFileAndExplorerListeners();
  wireOutlineResizer();
  registerResizerAndToolbarListeners();
  registerLayoutListeners();
  registerEditingCoreListeners();
  registerMouseSelectionListeners();
  registerToolListeners();
  registerViewportListeners();
  registerViewControlListeners(registerFocusMemoryListeners);
  wireColorNumberFields();
  registerPanelListeners();
  registerDocumentListeners();
}
