import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import { expect, it } from "vitest";

// A cycle among the page modules holds only as long as the order in which the
// modules first load happens to suit it; a page chunk that imports from the
// frame which loads it is one. Lazy imports count: they close such a cycle.

const src = resolve(__dirname);

function sources(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return sources(path);
    return /\.tsx?$/.test(name) ? [path] : [];
  });
}

function resolveImport(from: string, spec: string): string | undefined {
  if (!spec.startsWith("@/") && !spec.startsWith(".")) return undefined;
  const base = spec.startsWith("@/") ? join(src, spec.slice(2)) : resolve(dirname(from), spec);
  return ["", ".ts", ".tsx", "/index.ts", "/index.tsx"]
    .map((ext) => base + ext)
    .find((p) => existsSync(p) && statSync(p).isFile());
}

/** The modules a module loads at run time: type-only imports are left out. */
function imports(file: string): string[] {
  const text = readFileSync(file, "utf8");
  const specs = [
    ...text.matchAll(/^\s*(?:import|export)\s+(?!type\s)(?:[^'";]*?\sfrom\s+)?["']([^"']+)["']/gm),
    ...text.matchAll(/\bimport\(\s*["']([^"']+)["']\s*\)/g),
  ].map((m) => m[1]);
  return specs.flatMap((spec) => resolveImport(file, spec) ?? []);
}

it("no module of the pages imports itself through others", () => {
  const graph = new Map(sources(src).map((f) => [f, imports(f)]));
  const cycles: string[] = [];
  const state = new Map<string, "open" | "done">();
  const path: string[] = [];
  const visit = (file: string) => {
    state.set(file, "open");
    path.push(file);
    for (const next of graph.get(file) ?? []) {
      if (state.get(next) === "open") {
        cycles.push([...path.slice(path.indexOf(next)), next].map((f) => relative(src, f)).join(" -> "));
      } else if (!state.has(next)) visit(next);
    }
    path.pop();
    state.set(file, "done");
  };
  for (const file of graph.keys()) if (!state.has(file)) visit(file);
  // The walk sees the lazy imports of the registry.
  expect(graph.get(join(src, "pages/registry.ts"))).toContain(join(src, "pages/UrlPage.tsx"));
  expect(cycles).toEqual([]);
});
