// The page's side of the native bridge. A relay in an isolated script world
// carries calls to the native side and answers back as DOM events holding
// JSON text (a long string answer follows its reply as the string itself);
// nothing here sees the native handler itself.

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
/** The call whose string answer (or long JSON answer, to be parsed) the next text event carries. */
let textReply: { id: number; json: boolean } | null = null;
let wired = false;

function wire(): void {
  if (wired || typeof document === "undefined") return;
  wired = true;
  document.addEventListener(REPLY_EVENT, (event) => {
    const detail = (event as CustomEvent<string>).detail;
    if (typeof detail !== "string") return;
    let reply: { id: number; ok?: unknown; error?: unknown; text?: unknown; json?: unknown };
    try {
      reply = JSON.parse(detail);
    } catch {
      return;
    }
    if (reply.text === true || reply.json === true) {
      textReply = { id: reply.id, json: reply.json === true };
      return;
    }
    const call = pending.get(reply.id);
    if (!call) return;
    pending.delete(reply.id);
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
    if (!announced.json) {
      call.resolve(detail);
      return;
    }
    try {
      call.resolve(JSON.parse(detail));
    } catch (error) {
      call.reject(error instanceof Error ? error.message : String(error));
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
