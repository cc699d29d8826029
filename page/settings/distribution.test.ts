import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const { invoke } = vi.hoisted(() => ({ invoke: vi.fn() }));
vi.mock("../shell/bridge", () => ({ invoke }));

import { el } from "../ui";
import { editorState } from "../editor/state";
import { mountTestPage } from "../test-support/test-page";
import {
  checkDistribution,
  distributionDismissalKey,
  distributionState,
  hideDistributionPrompt,
  startEditionMigration,
  type DistributionStatus,
} from "./distribution";
import { closeDistributionSuccessModal } from ".";
import { checkTextTable } from "../test-support/text-table.fixture";
import { distributionTexts } from "./distribution-texts";

const webOnly: DistributionStatus = {
  channel: "web",
  msiInstalled: false,
  storeInstalled: false,
  msiExecutable: null,
  storePackageFamilyName: null,
};
const withStore: DistributionStatus = { ...webOnly, storeInstalled: true };
const NULL_NAME_KEY = "editor.distributionPromptDismissed.web.store-1.3.1";

const modal = () => el("distribution-migration-modal");

beforeEach(() => {
  mountTestPage();
  localStorage.clear();
  invoke.mockReset();
  editorState.isDetachedWindow = false;
  distributionState.distributionStatus = null;
  modal().hidden = true;
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe("distribution texts", () => {
  // "Later" is the Dutch word too.
  checkTextTable(distributionTexts, 7, 1);
});

describe("checkDistribution", () => {
  it("with this build's answer shows nothing and stores nothing", async () => {
    invoke.mockResolvedValueOnce(webOnly);
    await checkDistribution();
    expect(invoke).toHaveBeenCalledWith("distribution_status");
    expect(distributionState.distributionStatus).toEqual(webOnly);
    expect(modal().hidden).toBe(true);
    expect(localStorage.length).toBe(0);
  });

  it("shows the prompt for a store edition, its texts written and the focus on Later", async () => {
    invoke.mockResolvedValueOnce(withStore);
    await checkDistribution();
    expect(modal().hidden).toBe(false);
    expect(el("distribution-migration-title").textContent).toBe("Microsoft Store edition detected");
    expect(el("distribution-migration-primary").textContent).toBe("Open uninstall settings");
    expect(document.activeElement).toBe(el("distribution-migration-later"));
  });

  it.each([
    ["a dismissed edition", () => localStorage.setItem(NULL_NAME_KEY, "true"), withStore],
    ["a detached window", () => (editorState.isDetachedWindow = true), withStore],
    ["a failing call", () => invoke.mockReset().mockRejectedValueOnce("no answer"), withStore],
  ])("shows nothing for %s", async (_name, arrange, status) => {
    invoke.mockResolvedValueOnce(status);
    arrange();
    await checkDistribution();
    expect(modal().hidden).toBe(true);
  });

  it("keys the dismissal by the package family name, or the version when it has none", () => {
    expect(distributionDismissalKey(withStore)).toBe(NULL_NAME_KEY);
    expect(distributionDismissalKey({ ...withStore, storePackageFamilyName: "Nebri_abc" })).toBe(
      "editor.distributionPromptDismissed.web.store-Nebri_abc",
    );
  });
});

describe("the prompt's answers", () => {
  beforeEach(async () => {
    invoke.mockResolvedValueOnce(withStore);
    await checkDistribution();
  });

  it("Later remembers the dismissal; the backdrop does not", () => {
    hideDistributionPrompt(false);
    expect(modal().hidden).toBe(true);
    expect(localStorage.getItem(NULL_NAME_KEY)).toBeNull();
    hideDistributionPrompt(true);
    expect(localStorage.getItem(NULL_NAME_KEY)).toBe("true");
  });

  it("the primary button stores the dismissal first; a failure warns, shows the failure and enables both buttons", async () => {
    let storedBeforeCommand: string | null = null;
    invoke.mockImplementationOnce(async () => {
      storedBeforeCommand = localStorage.getItem(NULL_NAME_KEY);
      expect(el<HTMLButtonElement>("distribution-migration-primary").disabled).toBe(true);
      expect(el("distribution-migration-status").textContent).toBe("Preparing your settings…");
      throw "Installed Apps settings are only available on Windows.";
    });
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    await startEditionMigration();
    expect(invoke).toHaveBeenLastCalledWith("open_installed_apps_settings");
    expect(storedBeforeCommand).toBe("true");
    expect(warn).toHaveBeenCalledWith(
      "Failed to start edition migration.",
      "Installed Apps settings are only available on Windows.",
    );
    expect(el("distribution-migration-status").textContent).toBe("The edition migration could not be started.");
    expect(el<HTMLButtonElement>("distribution-migration-primary").disabled).toBe(false);
    expect(el<HTMLButtonElement>("distribution-migration-later").disabled).toBe(false);
    expect(modal().hidden).toBe(false);
  });

  it("a successful primary action hides the prompt", async () => {
    invoke.mockResolvedValueOnce(null);
    await startEditionMigration();
    expect(modal().hidden).toBe(true);
  });
});

it("the settings-success notice closes", () => {
  el("distribution-settings-success-modal").hidden = false;
  closeDistributionSuccessModal();
  expect(el("distribution-settings-success-modal").hidden).toBe(true);
});
