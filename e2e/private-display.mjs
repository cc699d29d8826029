// An X server of a test's own (Xvfb), which the test can hold still: a
// stopped server takes connections but answers none of them, as a display
// does on a machine too busy to serve it yet.
import { spawn } from "node:child_process";

/**
 * Starts Xvfb on the first free display number. Resolves
 * { name, pause, resume, stop }: `name` is the DISPLAY value, `pause` and
 * `resume` stop and continue the server, `stop` ends it.
 */
export function startPrivateDisplay() {
  const server = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"], {
    stdio: ["ignore", "ignore", "pipe", "pipe"],
  });
  const signal = (name) => {
    try {
      server.kill(name);
    } catch {
      // already gone
    }
  };
  let log = "";
  server.stderr.on("data", (chunk) => (log += chunk));
  return new Promise((resolveStart, reject) => {
    let number = "";
    // The server writes its display number once it listens.
    server.stdio[3].on("data", (chunk) => {
      number += chunk;
      if (!number.includes("\n")) return;
      resolveStart({
        name: `:${number.trim()}`,
        pause: () => signal("SIGSTOP"),
        resume: () => signal("SIGCONT"),
        stop: () => {
          signal("SIGCONT");
          signal("SIGKILL");
          server.stderr.destroy();
          server.stdio[3].destroy();
        },
      });
    });
    server.on("error", reject);
    server.on("exit", (code) => reject(new Error(`Xvfb ended (${code}) before it listened: ${log}`)));
  });
}
