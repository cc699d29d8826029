import { describe, expect, it, vi } from "vitest";
import { bootPage } from "./boot";
import { el, settingsState } from "../ui";
import { editorState } from "../editor/state";
import { getPreviewThemeLabels } from "../markdown/preview-theme-labels";
import { getTooltipText } from "../settings/tooltips";

describe("bootPage", () => {
  it("builds the whole page outside the native window and lets a tab be made", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    document.body.innerHTML = '<div id="app"></div>';
    const app = document.getElementById("app") as HTMLElement;
    await bootPage(app);

    expect(app.querySelector(".editor-shell")).not.toBeNull();
    expect(app.querySelectorAll("i[data-lucide]")).toHaveLength(0);
    expect(document.documentElement.dataset.lspFeature).toBe("true");
    expect(el("lsp-panel").hidden).toBe(true);
    expect(el("markdown-preview").style.getPropertyValue("--markdown-outline-width")).toBe("224px");
    expect(el("language-label").textContent).toBe("EN");
    expect(el("language-menu").children).toHaveLength(12);
    expect(editorState.isDetachedWindow).toBe(false);
    expect(editorState.openTabs).toHaveLength(0);

    // Outside the native window only the shell-bound features say they are off.
    for (const [message] of vi.mocked(console.warn).mock.calls) expect(String(message)).toMatch(/needs the window shell\.$|^Failed to read saved app state\.$|^Failed to restore workspace\.$/);

    el("new-file").click();
    expect(editorState.openTabs).toHaveLength(1);
    expect(editorState.activeTabId).toBe(editorState.openTabs[0].id);

    // The preview theme key's tooltip is the preview theme panel's title.
    settingsState.uiLanguage = "ja";
    expect(getTooltipText("markdownPreviewTheme")).toBe(getPreviewThemeLabels("ja").title);
    settingsState.uiLanguage = "en";
  });
});
