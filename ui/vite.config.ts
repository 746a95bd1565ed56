import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import type { Plugin } from "vite";
import { defineConfig } from "vitest/config";

const here = (p: string) => fileURLToPath(new URL(p, import.meta.url));

// The pages are served from the shell's own scheme as plain same-origin
// requests; "crossorigin" would only turn them into CORS requests.
function plainAssetTags(): Plugin {
  return {
    name: "plain-asset-tags",
    enforce: "post",
    transformIndexHtml: (html) => html.replace(/ crossorigin(="[^"]*")?/g, ""),
  };
}

export default defineConfig({
  base: "/",
  publicDir: false,
  plugins: [react(), plainAssetTags()],
  resolve: {
    alias: {
      "@": here("./src"),
      "@fonts": here("./node_modules/inter-font"),
    },
  },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    // Fixed rather than the tool's default, which moves between Vite versions;
    // the web view is a recent WebKit.
    target: ["chrome107", "edge107", "firefox104", "safari16"],
    // The shell embeds whatever lands here. The first chunk holds the frame and
    // the page shown at start; every other page comes as a chunk of its own
    // when first shown, and so does the editor that several pages share. The
    // comparison and colour libraries, each used by one page, stay in that
    // page's chunk: a chunk of their own would draw React or the CommonJS
    // helpers that the first chunk needs out of it.
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    rollupOptions: {
      output: {
        entryFileNames: "assets/index-[hash].js",
        manualChunks: (id) => {
          const pkg = /[\\/]node_modules[\\/]((?:@[^\\/]+[\\/])?[^\\/]+)/.exec(id)?.[1].replace("\\", "/");
          if (!pkg) return undefined;
          // The editor's core, and apart from it the grammars of its languages.
          if (/^@codemirror\/lang-|^@lezer\/(?!common$|lr$|highlight$)/.test(pkg)) return "codemirror-languages";
          if (/^(@codemirror\/|@lezer\/|codemirror$|style-mod$|w3c-keyname$|crelt$)/.test(pkg)) return "codemirror";
          return undefined;
        },
        assetFileNames: (asset) => {
          const name = asset.names?.[0] ?? "";
          if (name.endsWith(".ttf")) {
            const stem = name.replace(/\.ttf$/, "").replace(/[^A-Za-z0-9_-]/g, "_");
            return `assets/${stem}-[hash][extname]`;
          }
          return "assets/[name]-[hash][extname]";
        },
      },
    },
  },
  test: {
    environment: "jsdom",
    setupFiles: ["./src/test/setup.ts"],
    css: false,
    restoreMocks: true,
    // Typing through user-event outlasts the 5 s default on a loaded 2-core
    // machine; this only guards against a hang.
    testTimeout: 30000,
  },
});
