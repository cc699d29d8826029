// The page's kit, shared by every subsystem: the template and its element
// lookups, the interface texts and the settings they are read in, icons,
// global shortcuts, local storage, busy buttons and context menus. It
// imports nothing of the page above it.
export * from "./busy-button";
export * from "./context-menu";
export * from "./dom-writes";
export * from "./elements";
export * from "./icons";
export * from "./settings-state";
export * from "./shortcuts";
export * from "./storage";
export * from "./template";
export * from "./ui-texts";
