/**
 * Reads the leading integer of a text the way the timestamp field means it:
 * leading white space, an optional sign, then decimal digits or "0x"/"0X"
 * and hexadecimal digits; the rest is ignored. Held as a double, so integers
 * past 2^53 are rounded. No number gives null.
 */
export function readTimestamp(text: string): number | null {
  const match = /^\s*([+-]?)(?:0[xX]([0-9a-fA-F]+)|(\d+))/.exec(text);
  if (!match) return null;
  const [, sign, hex, decimal] = match;
  const magnitude = hex !== undefined ? parseInt(hex, 16) : Number(decimal);
  const value = sign === "-" ? -magnitude : magnitude;
  // -0 would go out as 0 anyway; keep it plain.
  return value === 0 ? 0 : value;
}
