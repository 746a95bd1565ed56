import { useSyncExternalStore } from "react";

// The colour theme: "light", "dark" or "system", stored under "theme".
// Any other stored text is applied as a class as it is (the light colours
// then show) and chooses no menu item.

export const THEME_KEY = "theme";
export const THEME_SETTINGS = ["light", "dark", "system"] as const;
export type ThemeSetting = (typeof THEME_SETTINGS)[number];
const DEFAULT_SETTING = "system";
const DARK_QUERY = "(prefers-color-scheme: dark)";

export function readStoredSetting(storage: Storage | undefined = safeLocalStorage()): string {
  try {
    return storage?.getItem(THEME_KEY) ?? DEFAULT_SETTING;
  } catch {
    return DEFAULT_SETTING;
  }
}

export function resolveTheme(setting: string, systemDark: boolean): string {
  if (setting === "system") return systemDark ? "dark" : "light";
  return setting;
}

export function applyTheme(setting: string, systemDark: boolean, root: HTMLElement = document.documentElement): void {
  const resolved = resolveTheme(setting, systemDark);
  root.classList.remove("light", "dark");
  try {
    root.classList.add(resolved);
  } catch {
    // Empty or blank-holding text is no class name; the light colours stay.
  }
  root.style.colorScheme = resolved === "dark" ? "dark" : "light";
}

function safeLocalStorage(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

function systemPrefersDark(): boolean {
  return typeof window.matchMedia === "function" && window.matchMedia(DARK_QUERY).matches;
}

let current: string | undefined;
const listeners = new Set<() => void>();
let watching = false;

function setCurrent(setting: string): void {
  current = setting;
  applyTheme(setting, systemPrefersDark());
  listeners.forEach((l) => l());
}

function watch(): void {
  if (watching) return;
  watching = true;
  if (typeof window.matchMedia === "function") {
    window.matchMedia(DARK_QUERY).addEventListener("change", () => {
      if (getThemeSetting() === "system") applyTheme("system", systemPrefersDark());
    });
  }
  window.addEventListener("storage", (event) => {
    // A null key means another page cleared the whole storage.
    if (event.key !== THEME_KEY && event.key !== null) return;
    setCurrent(event.key === null ? DEFAULT_SETTING : (event.newValue ?? DEFAULT_SETTING));
  });
}

/** Reads the stored setting, applies it and starts following changes. */
export function startTheme(): void {
  watch();
  setCurrent(readStoredSetting());
}

export function getThemeSetting(): string {
  if (current === undefined) current = readStoredSetting();
  return current;
}

/** Stores and applies a setting chosen by the user. */
export function setThemeSetting(setting: ThemeSetting): void {
  try {
    safeLocalStorage()?.setItem(THEME_KEY, setting);
  } catch {
    // Without storage the choice lasts until the page is loaded again.
  }
  setCurrent(setting);
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** The current theme setting (not the resolved theme); editors use "dark" only when it is exactly "dark". */
export function useThemeSetting(): string {
  return useSyncExternalStore(subscribe, getThemeSetting);
}

/** For tests: forget the module's state. */
export function resetThemeForTests(): void {
  current = undefined;
}
