import { beforeEach, describe, expect, it } from "vitest";
import { settingsState, el, part } from "../ui";
import { cancelRenderLoading, hideRenderLoading, showRenderLoading } from "./render-loader";
import { mountTestPage } from "../test-support/test-page";

function loaderShown(): boolean {
  const loader = el("editor-render-loader");
  const shown = loader.dataset.visible === "true";
  expect(loader.getAttribute("aria-hidden")).toBe(shown ? "false" : "true");
  expect(part("editor-area").dataset.renderLoading).toBe(shown ? "true" : undefined);
  return shown;
}

beforeEach(() => {
  mountTestPage();
  settingsState.uiLanguage = "en";
});

describe("render loader", () => {
  it("shows with the loading text of the current language and hides with its token", () => {
    settingsState.uiLanguage = "ko";
    const token = showRenderLoading();
    expect(loaderShown()).toBe(true);
    expect(el("editor-render-loader-text").textContent).toBe("불러오는 중...");
    hideRenderLoading(token);
    expect(loaderShown()).toBe(false);
  });

  it("ignores a token from before a newer show", () => {
    const older = showRenderLoading();
    const newer = showRenderLoading();
    expect(newer).toBe(older + 1);
    hideRenderLoading(older);
    expect(loaderShown()).toBe(true);
    hideRenderLoading(newer);
    expect(loaderShown()).toBe(false);
  });

  it("cancel hides it and makes every earlier token stale", () => {
    const token = showRenderLoading();
    cancelRenderLoading();
    expect(loaderShown()).toBe(false);
    const next = showRenderLoading();
    hideRenderLoading(token);
    expect(loaderShown()).toBe(true);
    expect(next).toBe(token + 2);
  });

  it("hides with the current token by default", () => {
    showRenderLoading();
    hideRenderLoading();
    expect(loaderShown()).toBe(false);
  });
});
