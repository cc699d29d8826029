// A page script that counts the page's full session saves as the bridge
// carries them: window.__saves.sent, .answered, and .open (the ids of those
// sent and not answered yet).
export const WATCH_SAVES = `
  window.__saves = { sent: 0, answered: 0, open: new Set() };
  document.addEventListener("nebri:call", (event) => {
    const found = /^\\{"id":(\\d+),"command":"save_open_file_session"/.exec(String(event.detail).slice(0, 80));
    if (found) { window.__saves.sent += 1; window.__saves.open.add(Number(found[1])); }
  }, true);
  document.addEventListener("nebri:reply", (event) => {
    const found = /^\\{"id":(\\d+)/.exec(String(event.detail));
    if (found && window.__saves.open.delete(Number(found[1]))) window.__saves.answered += 1;
  }, true);`;
