import { describe, expect, it } from "vitest";
import { CYAN, type Hsva, hexText, hsvText, readHex, readHsv, readRgb, rgbText } from "@/pages/colour/colour";

const near = (a: Hsva, b: Hsva) => {
  for (const k of ["h", "s", "v", "a"] as const) expect(a[k]).toBeCloseTo(b[k], 3);
};

describe("colour text forms", () => {
  it.each([
    ["cyan", CYAN, "#00ffff", "0, 255, 255", "180°, 100%, 100%"],
    ["half-transparent cyan", { ...CYAN, a: 0.5 }, "#00ffff80", "0, 255, 255, 0.5", "180°, 100%, 100%, 0.5"],
    ["nearly opaque", { h: 0, s: 100, v: 100, a: 0.9996 }, "#ff0000ff", "255, 0, 0, 1", "0°, 100%, 100%, 1"],
    ["fractions round", { h: 210.4, s: 33.6, v: 50.2, a: 0.12345 }, "#556a801f", "85, 106, 128, 0.123", "210°, 34%, 50%, 0.123"],
    ["black", { h: 0, s: 0, v: 0, a: 1 }, "#000000", "0, 0, 0", "0°, 0%, 0%"],
  ])("%s", (_name, colour, hex, rgb, hsv) => {
    expect(hexText(colour)).toBe(hex);
    expect(rgbText(colour)).toBe(rgb);
    expect(hsvText(colour)).toBe(hsv);
  });
});

// What a web view's canvas answers for a few texts; anything else it leaves black.
const fakeCss = (text: string) =>
  ({ cyan: "#00ffff", "#0ff": "#00ffff", "#00ffff80": "rgba(0, 255, 255, 0.5)", "#FF0000": "#ff0000" })[text] ?? "#000000";

describe("colour readers", () => {
  it.each([
    ["a name", "cyan", CYAN],
    ["a short form", "#0ff", CYAN],
    ["a form with alpha", "#00ffff80", { ...CYAN, a: 0.5 }],
    ["upper case", "#FF0000", { h: 0, s: 100, v: 100, a: 1 }],
    ["no colour at all", "not a colour", { h: 0, s: 0, v: 0, a: 1 }],
  ])("HEX takes %s", (_name, text, colour) => {
    near(readHex(text, fakeCss), colour);
  });

  it.each([
    ["RGB", "0, 255, 255", CYAN],
    ["RGB", "rgb(0 255 255 / 0.5)", { ...CYAN, a: 0.5 }],
    ["RGB", "300, -4, 128.5, 7", { h: 329.765, s: 100, v: 100, a: 1 }],
    ["RGB", "255", { h: 0, s: 100, v: 100, a: 1 }],
    ["RGB", "", { h: 0, s: 0, v: 0, a: 1 }],
    ["HSV", "180°, 100%, 100%", CYAN],
    ["HSV", "400, 50, 120, .25", { h: 360, s: 50, v: 100, a: 0.25 }],
    ["HSV", "90", { h: 90, s: 0, v: 0, a: 1 }],
  ])("%s reads %j", (field, text, colour) => {
    near((field === "RGB" ? readRgb : readHsv)(text), colour);
  });

  it("every form reads back to the colour it shows", () => {
    const colour = { h: 200, s: 40, v: 70, a: 0.5 };
    expect(hexText(readRgb(rgbText(colour)))).toBe(hexText(colour));
    expect(hsvText(readHsv(hsvText(colour)))).toBe(hsvText(colour));
  });
});
