// Prints the median round trip of check_app_update and send_contact_message
// from the page to a loopback server, and the longest gap between painted
// frames while a contact message waits 5 s for its answer (target: under
// one frame, 16.7 ms). Needs a test build (scripts/build-test.sh makes one).
// Figures only: nothing here fails on speed.
//
//   xvfb-run -a dbus-run-session --config-file=e2e/dbus-session.conf -- node bench/online.mjs [runs]
import { onlineTestSettings, startOnlineEditor } from "../e2e/loopback.mjs";

const runs = Number(process.argv[2] ?? 20);
const settings = onlineTestSettings();
if (!settings) {
  console.log("online: skipped, not a test build");
  process.exit(0);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const { server, driver, stop } = await startOnlineEditor(settings);
try {
  server.setRoutes({
    "/api/update.php": { body: JSON.stringify({ ok: true, latestVersion: "1.3.2", publishedAt: "2025-01-02" }) },
    "/editor/contact.php": { status: 200 },
  });
  const roundTrip = async (command, args) => {
    const times = [];
    for (let i = 0; i < runs; i += 1) {
      const ms = await driver.executeAsyncScript(
        `const [command, args, done] = arguments;
         const id = Math.floor(Math.random() * 1e9);
         const start = performance.now();
         const onReply = (event) => {
           if (JSON.parse(event.detail).id !== id) return;
           document.removeEventListener("nebri:reply", onReply);
           done(performance.now() - start);
         };
         document.addEventListener("nebri:reply", onReply);
         document.dispatchEvent(new CustomEvent("nebri:call", { detail: JSON.stringify({ id, command, args }) }));`,
        command,
        args,
      );
      times.push(ms);
    }
    return median(times);
  };
  const update = await roundTrip("check_app_update", {});
  const send = await roundTrip("send_contact_message", { message: "x".repeat(30), replyEmail: "a@b.c" });
  console.log(`check_app_update round trip: median ${update.toFixed(1)} ms (${runs} runs)`);
  console.log(`send_contact_message round trip: median ${send.toFixed(1)} ms (${runs} runs)`);

  server.setRoutes({ "/editor/contact.php": { status: 200, delay: 5 } });
  // The longest gap between frames over five seconds, with and without a
  // message waiting for its answer meanwhile.
  const longestGap = (sending) =>
    driver.executeAsyncScript(
      `const [sending, done] = arguments;
       let last = 0, longest = 0, on = true;
       const tick = (now) => {
         if (last) longest = Math.max(longest, now - last);
         last = now;
         if (on) requestAnimationFrame(tick);
       };
       requestAnimationFrame(tick);
       const finish = () => { on = false; done(longest); };
       if (!sending) { setTimeout(finish, 5000); return; }
       const id = Math.floor(Math.random() * 1e9);
       document.addEventListener("nebri:reply", (event) => { if (JSON.parse(event.detail).id === id) finish(); });
       document.dispatchEvent(new CustomEvent("nebri:call", { detail: JSON.stringify({
         id, command: "send_contact_message", args: { message: "x".repeat(30), replyEmail: "a@b.c" } }) }));`,
      sending,
    );
  const idle = await longestGap(false);
  const waiting = await longestGap(true);
  console.log(`longest gap between frames while a send waits 5 s: ${waiting.toFixed(1)} ms ` +
    `(idle window: ${idle.toFixed(1)} ms; target 16.7 ms)`);
} finally {
  await stop();
}
