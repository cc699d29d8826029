import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell", async () => (await import("../test-support/test-native")).shellMock());
vi.mock("../settings/settings-menu", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../settings/settings-menu")>()),
  applySettingsMenuTexts: vi.fn(),
}));

import { answer, callsOf, native } from "../test-support/test-native";
import { el, settingsState } from "../ui";
import { mountTestPage } from "../test-support/test-page";
import { applySettingsMenuTexts } from "../settings/settings-menu";
import { closeContactForm, contactState, openContactForm, sendContactForm } from "./contact-form";

const shown = (id: string) => !el(id).hidden;
const status = () => [el("contact-status").textContent, el("contact-status").dataset.tone];
const buttonsEnabled = () => [el<HTMLButtonElement>("contact-cancel").disabled, el<HTMLButtonElement>("contact-send").disabled].map((off) => !off);

function type(message: string, replyEmail: string): void {
  el<HTMLTextAreaElement>("contact-message").value = message;
  el<HTMLInputElement>("contact-email").value = replyEmail;
}

/** An answer the test gives when it wants to. */
function later() {
  let resolve: (value: unknown) => void = () => {};
  let reject: (reason: unknown) => void = () => {};
  const promise = new Promise((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

async function openForm(access: unknown = true): Promise<void> {
  answer("check_contact_access", access);
  await openContactForm();
}

beforeEach(() => {
  vi.useFakeTimers();
  mountTestPage();
  native.handlers.clear();
  native.calls = [];
  settingsState.uiLanguage = "en";
  vi.mocked(applySettingsMenuTexts).mockClear();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("opening", () => {
  it("asks the site while a spinner shows, then shows the fields with the focus in the message", async () => {
    const access = later();
    answer("check_contact_access", () => access.promise);
    el("app-settings-menu").hidden = false;
    const opening = openContactForm();
    expect(applySettingsMenuTexts).toHaveBeenCalledOnce();
    expect(shown("app-settings-menu")).toBe(false);
    expect([shown("contact-modal"), shown("contact-progress"), shown("contact-form-fields"), shown("contact-send")]).toEqual([
      true,
      true,
      false,
      false,
    ]);
    access.resolve(true);
    await opening;
    expect([shown("contact-progress"), shown("contact-form-fields"), shown("contact-send"), shown("contact-email-fallback")]).toEqual([
      false,
      true,
      true,
      false,
    ]);
    expect(document.activeElement).toBe(el("contact-message"));
  });

  it.each([
    ["closed", false],
    ["an unexpected answer", "1"],
    ["an error", () => Promise.reject("Contact access endpoint returned 503 Service Unavailable.")],
  ])("a site that answers %s shows the fallback text and no Send", async (_case, access) => {
    await openForm(access);
    expect([shown("contact-form-fields"), shown("contact-send"), shown("contact-email-fallback"), shown("contact-actions")]).toEqual([
      false,
      false,
      true,
      true,
    ]);
    expect(document.activeElement).toBe(el("contact-cancel"));
  });

  it("drops the answer of an opening that was closed, and shows the second check's answer only", async () => {
    const first = later();
    const second = later();
    answer("check_contact_access", () => first.promise);
    const firstOpening = openContactForm();
    closeContactForm();
    answer("check_contact_access", () => second.promise);
    const secondOpening = openContactForm();
    first.resolve(true);
    await firstOpening;
    expect([shown("contact-progress"), shown("contact-form-fields")]).toEqual([true, false]);
    second.resolve(false);
    await secondOpening;
    expect([shown("contact-email-fallback"), shown("contact-form-fields")]).toEqual([true, false]);
    expect(callsOf("check_contact_access")).toHaveLength(2);
  });

  it("an answer after closing leaves the closed dialog alone", async () => {
    const access = later();
    answer("check_contact_access", () => access.promise);
    const opening = openContactForm();
    closeContactForm();
    access.resolve(false);
    await opening;
    expect([shown("contact-modal"), shown("contact-email-fallback"), shown("contact-form-fields")]).toEqual([false, false, true]);
  });
});

describe("sending", () => {
  const message = "  This message is long enough to be sent.  \n";

  it.each([
    ["a message of 29 letters", ` ${"a".repeat(29)}\n`, "a@b.c", "Message must be at least 30 half-width characters.", "contact-message"],
    ["an empty message", "", "a@b.c", "Message must be at least 30 half-width characters.", "contact-message"],
    ["a second @", message, "a@b@c.d", "Enter a valid reply email.", "contact-email"],
    ["a space inside", message, "a b@c.d", "Enter a valid reply email.", "contact-email"],
    ["no dot after the @", message, "a@bcd", "Enter a valid reply email.", "contact-email"],
    ["its only dot right after the @", message, "a@.bcd", "Enter a valid reply email.", "contact-email"],
    ["an address of 255 code units", message, `${"a".repeat(249)}@b.com`, "Enter a valid reply email.", "contact-email"],
  ])("%s is refused before anything is sent", async (_case, text, replyEmail, problem, focused) => {
    await openForm();
    type(text, replyEmail);
    await sendContactForm();
    expect(status()).toEqual([problem, "error"]);
    expect(document.activeElement).toBe(el(focused));
    expect(callsOf("send_contact_message")).toEqual([]);
  });

  it("sends the trimmed fields, says Sent. and closes 900 ms later with empty fields", async () => {
    await openForm();
    const reply = later();
    answer("send_contact_message", () => reply.promise);
    type(message, "  a@b.c ");
    const sending = sendContactForm();
    expect(status()).toEqual(["Sending...", "normal"]);
    expect(buttonsEnabled()).toEqual([false, false]);
    expect(shown("contact-progress")).toBe(true);
    expect(callsOf("send_contact_message")).toEqual([{ message: "This message is long enough to be sent.", replyEmail: "a@b.c" }]);
    reply.resolve(null);
    await sending;
    expect(status()).toEqual(["Sent.", "normal"]);
    expect(shown("contact-progress")).toBe(false);
    await vi.advanceTimersByTimeAsync(899);
    expect(shown("contact-modal")).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    expect(shown("contact-modal")).toBe(false);
    expect([el<HTMLTextAreaElement>("contact-message").value, el<HTMLInputElement>("contact-email").value]).toEqual(["", ""]);
    expect(status()).toEqual(["", "normal"]);
  });

  it("15 Japanese characters are wide enough", async () => {
    await openForm();
    answer("send_contact_message", null);
    type("あ".repeat(15), "a@b.c");
    await sendContactForm();
    expect(callsOf("send_contact_message")).toHaveLength(1);
  });

  it("a refusal of the native side shows under the failure text, keeps the fields and lets the user try again", async () => {
    await openForm();
    answer("send_contact_message", () => Promise.reject("Reply email is invalid."));
    type(message, "a@.b.c");
    await sendContactForm();
    expect(status()).toEqual(["Could not send.\nReply email is invalid.", "error"]);
    expect(buttonsEnabled()).toEqual([true, true]);
    expect(shown("contact-progress")).toBe(false);
    expect(el<HTMLInputElement>("contact-email").value).toBe("a@.b.c");
    await vi.advanceTimersByTimeAsync(5000);
    expect(shown("contact-modal")).toBe(true);
  });

  it("does nothing while the fields are hidden", async () => {
    await openForm(false);
    type(message, "a@b.c");
    await sendContactForm();
    expect(callsOf("send_contact_message")).toEqual([]);
    expect(status()).toEqual(["", "normal"]);
  });

  it("a dialog closed while sending drops the answer, and a new opening keeps what is typed there", async () => {
    await openForm();
    const reply = later();
    answer("send_contact_message", () => reply.promise);
    type(message, "a@b.c");
    const sending = sendContactForm();
    closeContactForm();
    expect(buttonsEnabled()).toEqual([true, true]);
    await openForm();
    type("A second message, typed while the first was on its way.", "c@d.e");
    reply.resolve(null);
    await sending;
    await vi.advanceTimersByTimeAsync(900);
    expect(shown("contact-modal")).toBe(true);
    expect(el<HTMLTextAreaElement>("contact-message").value).toBe("A second message, typed while the first was on its way.");
    expect(status()).toEqual(["", "normal"]);
  });

  it("uses the texts of the interface language", async () => {
    settingsState.uiLanguage = "ja";
    await openForm();
    type("short", "a@b.c");
    await sendContactForm();
    expect(status()[0]).not.toBe("Message must be at least 30 half-width characters.");
    expect(status()[1]).toBe("error");
  });
});

describe("closing", () => {
  it("hides and resets the dialog", async () => {
    await openForm(false);
    el("contact-status").textContent = "x";
    const before = contactState.contactRequestId;
    closeContactForm();
    expect(contactState.contactRequestId).toBe(before + 1);
    expect([shown("contact-modal"), shown("contact-email-fallback"), shown("contact-form-fields"), shown("contact-send"), shown("contact-progress")]).toEqual([
      false,
      false,
      true,
      true,
      false,
    ]);
    expect(status()).toEqual(["", "normal"]);
  });

  it("the template switches the browser's own validation off", () => {
    expect(el<HTMLFormElement>("contact-dialog").noValidate).toBe(true);
    expect(el("contact-message").getAttribute("spellcheck")).toBe("true");
  });
});
