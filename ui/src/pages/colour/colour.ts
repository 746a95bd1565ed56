// One colour in its hexadecimal, RGB and HSV text forms, and the readers of
// those forms. The page holds the colour as HSV with alpha.

export interface Hsva {
  h: number;
  s: number;
  v: number;
  a: number;
}

export interface Rgba {
  r: number;
  g: number;
  b: number;
  a: number;
}

export const CYAN: Hsva = { h: 180, s: 100, v: 100, a: 1 };

const clamp = (n: number, low: number, high: number) => Math.min(high, Math.max(low, n));
const round3 = (n: number) => Math.round(n * 1000) / 1000;

export function hsvaToRgba({ h, s, v, a }: Hsva): Rgba {
  const sat = s / 100;
  const val = v / 100;
  const f = (n: number) => {
    const k = (n + h / 60) % 6;
    return 255 * (val - val * sat * Math.max(0, Math.min(k, 4 - k, 1)));
  };
  return { r: f(5), g: f(3), b: f(1), a };
}

export function rgbaToHsva({ r, g, b, a }: Rgba): Hsva {
  const max = Math.max(r, g, b);
  const delta = max - Math.min(r, g, b);
  let h = 0;
  if (delta > 0) {
    if (max === r) h = ((g - b) / delta) % 6;
    else if (max === g) h = (b - r) / delta + 2;
    else h = (r - g) / delta + 4;
    h *= 60;
    if (h < 0) h += 360;
  }
  return { h, s: max === 0 ? 0 : (delta / max) * 100, v: (max / 255) * 100, a };
}

const hex2 = (n: number) => Math.round(n).toString(16).padStart(2, "0");
const alphaPart = (a: number) => (a < 1 ? `, ${round3(a)}` : "");

/** "#rrggbb", with "aa" added while the colour is not opaque. */
export function hexText(colour: Hsva): string {
  const { r, g, b, a } = hsvaToRgba(colour);
  return `#${hex2(r)}${hex2(g)}${hex2(b)}${a < 1 ? hex2(a * 255) : ""}`;
}

export function rgbText(colour: Hsva): string {
  const { r, g, b, a } = hsvaToRgba(colour);
  return `${Math.round(r)}, ${Math.round(g)}, ${Math.round(b)}${alphaPart(a)}`;
}

export function hsvText({ h, s, v, a }: Hsva): string {
  return `${Math.round(h)}°, ${Math.round(s)}%, ${Math.round(v)}%${alphaPart(a)}`;
}

/** The numbers of a text in their order; missing ones give the fallbacks. */
function numbersOf(text: string, fallbacks: number[]): number[] {
  const found = (text.match(/-?(?:\d+(?:\.\d*)?|\.\d+)/g) ?? []).map(Number);
  return fallbacks.map((fallback, i) => found[i] ?? fallback);
}

export function readRgb(text: string): Hsva {
  const [r, g, b, a] = numbersOf(text, [0, 0, 0, 1]);
  return rgbaToHsva({ r: clamp(r, 0, 255), g: clamp(g, 0, 255), b: clamp(b, 0, 255), a: clamp(a, 0, 1) });
}

export function readHsv(text: string): Hsva {
  const [h, s, v, a] = numbersOf(text, [0, 0, 0, 1]);
  return { h: clamp(h, 0, 360), s: clamp(s, 0, 100), v: clamp(v, 0, 100), a: clamp(a, 0, 1) };
}

/**
 * Asks the web view what a CSS colour text means: the answer is "#rrggbb" or
 * "rgba(r, g, b, a)"; a text it does not understand leaves black.
 */
export function browserColour(text: string): string {
  const context = document.createElement("canvas").getContext("2d");
  if (!context) return "#000000";
  context.fillStyle = "#000000";
  context.fillStyle = text;
  return String(context.fillStyle);
}

/** Any colour text the web view understands: a name, a short or long hexadecimal form, rgb() and so on. */
export function readHex(text: string, resolve: (text: string) => string = browserColour): Hsva {
  const resolved = resolve(text).trim();
  const hex = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(resolved);
  if (hex) return rgbaToHsva({ r: parseInt(hex[1], 16), g: parseInt(hex[2], 16), b: parseInt(hex[3], 16), a: 1 });
  const [r, g, b, a] = numbersOf(resolved, [0, 0, 0, 1]);
  return rgbaToHsva({ r, g, b, a });
}
