// The page's start: what the entry module calls.
export { bootPage } from "./boot";
