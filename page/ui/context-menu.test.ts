import { beforeEach, describe, expect, it } from "vitest";
import { applyMenuTexts, isMenuAction, showMenuAtPointer, type MenuTexts } from "./context-menu";
import { settingsState } from "./settings-state";
import { uiText } from "./ui-texts";

const texts: MenuTexts<"rename" | "delete"> = [
  ["rename", "contextRename"],
  ["delete", "contextDelete"],
];

let menu: HTMLElement;

beforeEach(() => {
  document.body.innerHTML = '<div id="menu" hidden><button data-action="rename"></button><button data-action="other">kept</button></div>';
  menu = document.getElementById("menu")!;
  Object.defineProperty(menu, "offsetWidth", { value: 100, configurable: true });
  Object.defineProperty(menu, "offsetHeight", { value: 50, configurable: true });
  settingsState.uiLanguage = "en";
});

describe("showMenuAtPointer", () => {
  it.each([
    ["inside the window", 40, 60, "40px", "60px"],
    ["past the right and bottom edges", 5000, 5000, `${window.innerWidth - 108}px`, `${window.innerHeight - 58}px`],
    ["above and left of the window", -20, 3, "8px", "8px"],
  ])("keeps the menu 8 px inside the window: %s", (_case, clientX, clientY, left, top) => {
    const event = new MouseEvent("contextmenu", { clientX, clientY, bubbles: true, cancelable: true });
    menu.dispatchEvent(event);
    showMenuAtPointer(menu, event);
    expect([menu.hidden, menu.style.left, menu.style.top]).toEqual([false, left, top]);
    expect(event.defaultPrevented).toBe(true);
  });

  it("stops the event from reaching the page's own handlers", () => {
    let reached = false;
    document.body.addEventListener("contextmenu", () => (reached = true));
    menu.addEventListener("contextmenu", (event) => showMenuAtPointer(menu, event));
    menu.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true }));
    expect(reached).toBe(false);
  });
});

describe("menu texts and actions", () => {
  it("writes each named button's text in the interface language and leaves missing and other buttons alone", () => {
    settingsState.uiLanguage = "de";
    applyMenuTexts(menu, texts);
    const labels = [...menu.querySelectorAll("button")].map((button) => button.textContent);
    expect(labels).toEqual([uiText("contextRename"), "kept"]);
    expect(labels[0]).not.toBe("");
  });

  it.each([
    ["rename", true],
    ["other", false],
    [undefined, false],
  ])("knows %s as its action: %s", (action, known) => {
    expect(isMenuAction(texts, action)).toBe(known);
  });
});
