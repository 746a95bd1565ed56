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
    // The shell embeds exactly four files: the document, one style sheet,
    // one script bundle and the font.
    assetsInlineLimit: 0,
    cssCodeSplit: false,
    modulePreload: { polyfill: false },
    rollupOptions: {
      output: {
        inlineDynamicImports: true,
        entryFileNames: "assets/index-[hash].js",
        assetFileNames: (asset) => {
          const name = asset.names?.[0] ?? "";
          if (name.endsWith(".ttf")) {
            const stem = name.replace(/\.ttf$/, "").replace(/[^A-Za-z0-9_-]/g, "_");
            return `assets/${stem}-[hash][extname]`;
          }
          if (name.endsWith(".css")) return "assets/index-[hash][extname]";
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
