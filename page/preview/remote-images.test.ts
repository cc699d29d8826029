import { describe, expect, it } from "vitest";
import { loadRemoteImages } from "./remote-images";

function placeholders(urls: string[]): Map<string, HTMLElement[]> {
  const images = new Map<string, HTMLElement[]>();
  for (const url of urls) {
    const span = document.createElement("span");
    span.textContent = `alt of ${url}`;
    document.body.append(span);
    images.set(url, [...(images.get(url) ?? []), span]);
  }
  return images;
}

const decode = async (source: string): Promise<HTMLImageElement> => {
  if (source.includes("broken")) throw new Error("undecodable");
  const image = document.createElement("img");
  image.src = source;
  return image;
};

describe("loadRemoteImages", () => {
  it("runs at most three fetches at once, one per URL, and copies the image to every placeholder", async () => {
    const urls = ["a", "b", "a", "c", "d", "e", "f"];
    const images = placeholders(urls);
    let running = 0;
    let most = 0;
    const asked: string[] = [];
    const waiting: Array<() => void> = [];
    const fetch = (url: string): Promise<unknown> => {
      asked.push(url);
      running += 1;
      most = Math.max(most, running);
      return new Promise((resolve) => {
        waiting.push(() => {
          running -= 1;
          resolve(url === "c" ? "error text" : `data:image/png;base64,${url}`);
        });
      });
    };
    const done = loadRemoteImages(images, new AbortController().signal, fetch, decode);
    while (asked.length < 6 || waiting.length > 0) {
      await Promise.resolve();
      waiting.shift()?.();
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    await done;
    expect(most).toBe(3);
    expect(asked.sort()).toEqual(["a", "b", "c", "d", "e", "f"]);
    const shown = [...document.body.querySelectorAll("img")].map((image) => [image.getAttribute("src"), image.alt]);
    expect(shown).toContainEqual(["data:image/png;base64,a", "alt of a"]);
    expect(shown.filter(([source]) => source === "data:image/png;base64,a")).toHaveLength(2);
    expect(document.body.textContent).toContain("alt of c");
    document.body.replaceChildren();
  });

  it("an abort while a fetch waits writes nothing and starts no more fetches", async () => {
    const images = placeholders(["a", "b", "c", "d"]);
    const controller = new AbortController();
    const asked: string[] = [];
    const answers: Array<() => void> = [];
    const fetch = (url: string): Promise<unknown> => {
      asked.push(url);
      return new Promise((resolve) => answers.push(() => resolve(`data:image/png;base64,${url}`)));
    };
    const done = loadRemoteImages(images, controller.signal, fetch, decode);
    controller.abort();
    for (const answer of answers) answer();
    await done;
    expect(asked).toEqual(["a", "b", "c"]);
    expect(document.body.querySelector("img")).toBeNull();
    document.body.replaceChildren();
  });

  it("an undecodable image or a failed fetch keeps the text and never rejects", async () => {
    const images = placeholders(["broken", "fails"]);
    const fetch = (url: string): Promise<unknown> =>
      url === "fails" ? Promise.reject(new Error("Image address is not allowed.")) : Promise.resolve("data:image/png;base64,broken");
    await expect(loadRemoteImages(images, new AbortController().signal, fetch, decode)).resolves.toBeUndefined();
    expect(document.body.querySelector("img")).toBeNull();
    expect(document.body.textContent).toBe("alt of brokenalt of fails");
    document.body.replaceChildren();
  });
});
