// State of the tool panels that several of their modules and the page read.
// Written only by the tool modules.
export type Snippet = { id: string; title: string; content: string };

export const toolsState = {
  /** The mode of the find-and-replace panel. */
  replacePanelMode: "replace" as "find" | "replace",
  snippets: [] as Snippet[],
  /** The text of the symbols search field. */
  symbolsFilter: "",
};
