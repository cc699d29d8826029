// The stored view settings from the first moment the page's controls listen:
// the start shows them once its steps have run, and a step taken before that
// starts from the stored value instead of writing the defaults over them.
import { expect, test, vi } from "vitest";
import { bootPage } from "./boot";
import { el } from "../ui";

const storedRecord = { fontScale: 50, lineHeight: 2.4, fontFamily: "Consolas, monospace", fontWeight: 700, letterSpacing: 4 };
const labels = () => ["font-scale-label", "line-height-label", "letter-spacing-label"].map((id) => el(id).textContent);
const stored = () => JSON.parse(localStorage.getItem("editor.viewSettings")!);

test("before the start has shown the stored view settings no label claims a value, and a step keeps the stored ones", async () => {
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
  localStorage.setItem("editor.viewSettings", JSON.stringify(storedRecord));
  document.body.innerHTML = '<div id="app"></div>';
  // The page is built at once; its start steps wait for the shared settings.
  const started = bootPage(document.getElementById("app") as HTMLElement);
  expect(labels()).toEqual(["", "", ""]);

  el("font-increase").click();
  expect(stored()).toEqual({ ...storedRecord, fontFamily: 'Consolas, "MS Gothic", monospace', fontScale: 55 });
  expect(el("font-scale-label").textContent).toBe("55%");

  await started;
  expect(labels()).toEqual(["55%", "2.40", "4.0px"]);
  expect(document.documentElement.style.getPropertyValue("--editor-font-scale")).toBe("0.55");
  expect(el<HTMLSelectElement>("font-weight-select").value).toBe("700");
});
