// The median of the desktop benchmarks' samples: the middle one, or the mean
// of the middle two.
export function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[v.length >> 1] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
}
