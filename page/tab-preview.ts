// The small always-on-top window that follows a dragged tab: it shows the
// tab's title and dirty mark in the colours given in its address.
const query = new URLSearchParams(window.location.search);
const root = document.documentElement.style;
const defaults: Record<string, string> = { bg: "#242424", text: "#BABABA", muted: "#7D7D7D", accent: "#1AE3EA", line: "#555555" };
for (const [key, fallback] of Object.entries(defaults)) {
  const value = (query.get(key) ?? "").trim();
  // Only colour-like values; anything else keeps the default.
  const safe = /^[#\w\s.,%()+-]+$/.test(value) && !/url\s*\(/i.test(value);
  root.setProperty(`--preview-${key}`, safe ? value : fallback);
}
const tab = document.querySelector<HTMLElement>(".tab");
if (tab) {
  tab.dataset.dirty = query.get("dirty") === "true" ? "true" : "false";
  const title = tab.querySelector(".title");
  if (title) title.textContent = query.get("title") || "untitled.txt";
}
