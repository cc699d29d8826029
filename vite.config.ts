/// <reference types="vitest/config" />
import { defineConfig } from "vite";
import { resolve } from "node:path";

const projectRoot = import.meta.dirname;
const root = resolve(projectRoot, "page");

export default defineConfig({
  root,
  base: "/",
  publicDir: resolve(root, "public"),
  build: {
    outDir: resolve(projectRoot, "dist"),
    emptyOutDir: true,
    target: "es2022",
    modulePreload: false,
    cssCodeSplit: true,
    rollupOptions: {
      input: {
        main: resolve(root, "index.html"),
        "tab-preview": resolve(root, "tab-preview.html"),
      },
      output: {
        entryFileNames: "assets/[name]-[hash].js",
        chunkFileNames: "assets/[name]-[hash].js",
        assetFileNames: "assets/[name]-[hash][extname]",
      },
    },
  },
  test: {
    // Test paths are given from the project folder, not the page root.
    root: projectRoot,
    // Every file gets a jsdom window unless its first line says
    // `// @vitest-environment node`: loading jsdom costs seconds per file on
    // a busy machine, so a file that touches no DOM (nor imports code that
    // does, even behind a `typeof window` check) opts out. Both set-up files
    // run in either environment.
    environment: "jsdom",
    // Each file still gets fresh modules and globals, in a worker thread
    // rather than a child process: starting a process per file costs about a
    // quarter of a small jsdom file's time on a busy machine.
    pool: "threads",
    include: ["page/**/*.test.ts", "scripts/**/*.test.ts"],
    setupFiles: ["page/test-support/test-timers.ts", "page/test-support/test-waits.ts"],
    // A limit only catches a test that hangs: on a busy machine even a small
    // test that mounts the whole page can take seconds.
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // The stylesheet test reads the editor layers as text.
    css: { include: [/editor-layers\.css/] },
  },
});
