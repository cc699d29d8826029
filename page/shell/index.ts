// The page's copy of the window shell's script interface.
export { invoke, listen, emit, emitTo, hasNativeBridge } from "./bridge";
export * from "./window";
export * as dialog from "./dialog";
export { APP_VERSION } from "./product";
export { takeAnswerParts, type AnswerParts } from "./answer-text";
