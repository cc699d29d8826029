// Native dialogs of the shell.
import { invoke } from "./bridge";

export type DialogFilter = { name: string; extensions: string[] };
export type MessageKind = "info" | "warning" | "error";

/** An OK/Cancel question; resolves true for OK. */
export function confirm(text: string, options: { title?: string; kind?: MessageKind } = {}): Promise<boolean> {
  return invoke<boolean>("shell:dialog|message", { message: text, buttons: "ok-cancel", ...options });
}

export type OpenOptions = {
  title?: string;
  directory?: boolean;
  multiple?: boolean;
  defaultPath?: string;
  filters?: DialogFilter[];
};

/** Resolves with the chosen paths (one or several), or null when cancelled. */
export function open(options: OpenOptions = {}): Promise<string | string[] | null> {
  return invoke<string | string[] | null>("shell:dialog|open", options);
}

export function save(options: { title?: string; defaultPath?: string; filters?: DialogFilter[] } = {}): Promise<string | null> {
  return invoke<string | null>("shell:dialog|save", options);
}
