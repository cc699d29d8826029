// The page's side of the native bridge. A relay in an isolated script world
// carries calls to the native side and answers back as DOM events holding
// JSON text (a long string answer is fetched by the name its reply gives,
// and a long JSON answer follows its reply as its JSON text, which holds
// null in the places of its long strings: the reply names where each is
// fetched from); nothing here sees the native handler itself.

import { fetchAnswerText } from "./answer-text";

type Pending = { resolve: (value: unknown) => void; reject: (reason: string) => void };

type ShellEvent<T = unknown> = { event: string; payload: T };
export type EventHandler<T = unknown> = (event: ShellEvent<T>) => void;
export type UnlistenFn = () => void;

const CALL_EVENT = "nebri:call";
const REPLY_EVENT = "nebri:reply";
const REPLY_TEXT_EVENT = "nebri:reply-text";
const NATIVE_EVENT = "nebri:event";

let nextCallId = 1;
const pending = new Map<number, Pending>();
const handlers = new Map<string, Set<EventHandler>>();
/** Keys and indices from an answer's root to one of its long strings. */
type StringPlace = ReadonlyArray<string | number>;

/** The long strings a reply announces: the names to fetch them by and their places. */
type AnnouncedStrings = { names: string[]; places: StringPlace[] };

/** The call whose long JSON answer, to be parsed, the next text event carries. */
let textReply: { id: number; strings: AnnouncedStrings } | null = null;

function isStringPlace(place: unknown): place is StringPlace {
  return Array.isArray(place) && place.length > 0 && place.every((step) => typeof step === "string" || typeof step === "number");
}

/** A name the shell keeps a long string under. */
function isAnswerTextName(name: unknown): name is string {
  return typeof name === "string" && /^[0-9a-f]{32}$/.test(name);
}

/** The long strings a reply announces; null when it announces them wrongly. */
function announcedStrings(reply: { strings?: unknown; places?: unknown }): AnnouncedStrings | null {
  if (reply.strings === undefined) return { names: [], places: [] };
  const { strings, places } = reply;
  if (!Array.isArray(strings) || !strings.every(isAnswerTextName)) return null;
  if (!Array.isArray(places) || places.length !== strings.length || !places.every(isStringPlace)) return null;
  return { names: strings, places };
}

/** The answer of a long JSON text, its long strings fetched and put in their places. */
async function longJsonAnswer(text: string, strings: AnnouncedStrings): Promise<unknown> {
  // Fetched whatever the text holds, so that none is left kept natively.
  const fetched = Promise.all(strings.names.map(fetchAnswerText));
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch (error) {
    await fetched.catch(() => undefined);
    throw error;
  }
  return placeStrings(value, strings.places, await fetched);
}

/** Puts each long string back in its place in the parsed answer. */
function placeStrings(value: unknown, places: readonly StringPlace[], texts: readonly string[]): unknown {
  places.forEach((place, index) => {
    let holder: unknown = value;
    for (const step of place.slice(0, -1)) holder = typeof holder === "object" && holder !== null ? (holder as Record<string | number, unknown>)[step] : undefined;
    const last = place[place.length - 1]!;
    if (typeof holder !== "object" || holder === null || (holder as Record<string | number, unknown>)[last] !== null) {
      throw new Error(`The answer has no place for its string at ${JSON.stringify(place)}.`);
    }
    (holder as Record<string | number, unknown>)[last] = texts[index];
  });
  return value;
}
/** The text a call is rejected with for a failure on the page's side. */
function failureText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

let wired = false;

function wire(): void {
  if (wired || typeof document === "undefined") return;
  wired = true;
  document.addEventListener(REPLY_EVENT, (event) => {
    const detail = (event as CustomEvent<string>).detail;
    if (typeof detail !== "string") return;
    let reply: { id: number; ok?: unknown; error?: unknown; text?: unknown; fetch?: unknown; json?: unknown; strings?: unknown; places?: unknown };
    try {
      reply = JSON.parse(detail);
    } catch {
      return;
    }
    if (reply.json === true) {
      const strings = announcedStrings(reply);
      if (strings === null) {
        textReply = null;
        pending.get(reply.id)?.reject("The answer announced its strings wrongly.");
        pending.delete(reply.id);
        return;
      }
      textReply = { id: reply.id, strings };
      return;
    }
    const call = pending.get(reply.id);
    if (!call) return;
    pending.delete(reply.id);
    if (reply.text === true) {
      // A long string answer: its bytes stream in and are decoded where they land.
      if (isAnswerTextName(reply.fetch)) fetchAnswerText(reply.fetch).then(call.resolve, (error: unknown) => call.reject(failureText(error)));
      else call.reject("The answer announced its string wrongly.");
      return;
    }
    if ("error" in reply) call.reject(String(reply.error));
    else call.resolve(reply.ok ?? null);
  });
  document.addEventListener(REPLY_TEXT_EVENT, (event) => {
    const detail = (event as CustomEvent<string>).detail;
    const announced = textReply;
    textReply = null;
    if (typeof detail !== "string" || announced === null) return;
    const call = pending.get(announced.id);
    if (!call) return;
    pending.delete(announced.id);
    const failed = (error: unknown) => call.reject(failureText(error));
    if (announced.strings.names.length > 0) {
      longJsonAnswer(detail, announced.strings).then(call.resolve, failed);
      return;
    }
    try {
      call.resolve(JSON.parse(detail));
    } catch (error) {
      failed(error);
    }
  });
  document.addEventListener(NATIVE_EVENT, (event) => {
    const detail = (event as CustomEvent<string>).detail;
    if (typeof detail !== "string") return;
    let message: ShellEvent;
    try {
      message = JSON.parse(detail);
    } catch {
      return;
    }
    for (const handler of [...(handlers.get(message.event) ?? [])]) {
      try {
        handler(message);
      } catch (error) {
        console.warn(`Listener for "${message.event}" failed.`, error);
      }
    }
  });
}

/** True when the page runs inside the Nebri window (the relay is present). */
export function hasNativeBridge(): boolean {
  return typeof window !== "undefined" && shellMarker() !== null;
}

type ShellMarker = { label: string };

/** What the shell tells the page about its window, or null outside the shell. */
export function shellMarker(): ShellMarker | null {
  const marker = (window as unknown as { __nebriShell?: ShellMarker }).__nebriShell;
  return marker && typeof marker.label === "string" ? marker : null;
}

/**
 * Calls a native command by name. Resolves with its JSON result; rejects with
 * the command's error text (a plain string).
 */
export function invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  wire();
  return new Promise<T>((resolve, reject) => {
    if (!hasNativeBridge()) {
      reject(`Command ${command} not found`);
      return;
    }
    const id = nextCallId++;
    pending.set(id, { resolve: resolve as (value: unknown) => void, reject });
    let text: string;
    try {
      text = JSON.stringify({ id, command, args });
    } catch (error) {
      pending.delete(id);
      reject(String(error));
      return;
    }
    document.dispatchEvent(new CustomEvent(CALL_EVENT, { detail: text }));
  });
}

/** Subscribes to an event of the shell's event bus in this window. */
export async function listen<T = unknown>(event: string, handler: EventHandler<T>): Promise<UnlistenFn> {
  wire();
  let set = handlers.get(event);
  if (!set) {
    set = new Set();
    handlers.set(event, set);
  }
  set.add(handler as EventHandler);
  // Tells the native side that this window listens, so events held back
  // until a listener exists are delivered now.
  await invoke("shell:event|listen", { event }).catch(() => undefined);
  return () => {
    handlers.get(event)?.delete(handler as EventHandler);
  };
}

/** Sends an event to every window of the program (this one included). */
export function emit(event: string, payload?: unknown): Promise<void> {
  return invoke<void>("shell:event|emit", { event, payload: payload ?? null });
}

/** Sends an event to the window with the given label. */
export function emitTo(target: string, event: string, payload?: unknown): Promise<void> {
  return invoke<void>("shell:event|emit_to", { target, event, payload: payload ?? null });
}
