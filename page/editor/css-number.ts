// Reading numbers out of computed style values.

/** The number a CSS value starts with ("24px" is 24), or `fallback` when it has none. */
export function cssNumber(value: string, fallback: number): number {
  const number = parseFloat(value);
  return Number.isFinite(number) ? number : fallback;
}
