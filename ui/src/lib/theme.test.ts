import { beforeEach, describe, expect, it, vi } from "vitest";
import { applyTheme, getThemeSetting, readStoredSetting, resetThemeForTests, resolveTheme, setThemeSetting, startTheme } from "@/lib/theme";

const root = document.documentElement;

// A controllable "(prefers-color-scheme: dark)".
let systemDark = false;
const mediaListeners: (() => void)[] = [];
window.matchMedia = ((query: string) => ({
  get matches() {
    return systemDark;
  },
  media: query,
  addEventListener: (_: string, l: () => void) => mediaListeners.push(l),
  removeEventListener: () => {},
})) as unknown as typeof window.matchMedia;

function setSystemDark(dark: boolean) {
  systemDark = dark;
  mediaListeners.forEach((l) => l());
}

beforeEach(() => {
  localStorage.clear();
  root.className = "overflow-clip";
  root.style.colorScheme = "";
  systemDark = false;
  resetThemeForTests();
});

describe("theme resolution", () => {
  it.each([
    ["light", false, "light"],
    ["light", true, "light"],
    ["dark", false, "dark"],
    ["system", false, "light"],
    ["system", true, "dark"],
    ["solarized", true, "solarized"],
  ])("%s with system dark %s resolves to %s", (setting, dark, expected) => {
    expect(resolveTheme(setting, dark)).toBe(expected);
  });

  it("swaps the theme class, keeps other classes and sets color-scheme", () => {
    root.classList.add("light");
    applyTheme("system", true);
    expect([...root.classList]).toEqual(["overflow-clip", "dark"]);
    expect(root.style.colorScheme).toBe("dark");
    applyTheme("solarized", true);
    expect([...root.classList]).toEqual(["overflow-clip", "solarized"]);
    expect(root.style.colorScheme).toBe("light");
  });

  it("a stored text that is no class name does not break start-up", () => {
    localStorage.setItem("theme", "two words");
    startTheme();
    expect(root.classList.contains("dark")).toBe(false);
    expect(root.style.colorScheme).toBe("light");
    expect(getThemeSetting()).toBe("two words");
  });
});

describe("theme storage", () => {
  it("defaults to system, also when storage cannot be read", () => {
    expect(readStoredSetting()).toBe("system");
    const broken = { getItem: () => { throw new Error("denied"); } } as unknown as Storage;
    expect(readStoredSetting(broken)).toBe("system");
  });

  it("a choice is stored and applied; a failing write still applies it", () => {
    startTheme();
    setThemeSetting("dark");
    expect(localStorage.getItem("theme")).toBe("dark");
    expect(root.classList.contains("dark")).toBe(true);

    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("quota");
    });
    setThemeSetting("light");
    expect(root.classList.contains("light")).toBe(true);
    expect(getThemeSetting()).toBe("light");
  });

  it("follows the system preference live only while the setting is system", () => {
    startTheme();
    setSystemDark(true);
    expect(root.classList.contains("dark")).toBe(true);
    setSystemDark(false);
    expect(root.classList.contains("light")).toBe(true);
    setThemeSetting("dark");
    setSystemDark(false);
    expect(root.classList.contains("dark")).toBe(true);
  });

  it("applies a change made by another page; a removed key counts as system", () => {
    startTheme();
    window.dispatchEvent(new StorageEvent("storage", { key: "theme", newValue: "dark" }));
    expect(getThemeSetting()).toBe("dark");
    expect(root.classList.contains("dark")).toBe(true);
    window.dispatchEvent(new StorageEvent("storage", { key: "other", newValue: "light" }));
    expect(getThemeSetting()).toBe("dark");
    window.dispatchEvent(new StorageEvent("storage", { key: "theme", newValue: null }));
    expect(getThemeSetting()).toBe("system");
    expect(root.classList.contains("light")).toBe(true);
  });
});
