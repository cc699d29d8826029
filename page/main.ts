// Entry of the editor page: the only module with effects at load.
import "./styles/index.css";
import { bootPage } from "./app";

// The start's phases, for the start-up benchmark.
performance.mark("nebri-script-running");

const app = document.getElementById("app");
if (app) void bootPage(app);
else console.warn("The page has no #app element.");
