// The pixels of a WebDriver screenshot (a PNG of 8-bit RGB or RGBA, not
// interlaced), and the contrast of what is painted in a box of it.
import { inflateSync } from "node:zlib";

/** Decodes a base64 PNG into { width, height, pixel(x, y) → [r, g, b] }. */
export function decodePng(base64) {
  const data = Buffer.from(base64, "base64");
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const compressed = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const type = data.toString("latin1", offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colorType, , , interlace] = body.subarray(8, 13);
      channels = { 2: 3, 6: 4 }[colorType] ?? 0;
      if (depth !== 8 || channels === 0 || interlace !== 0) throw new Error(`unsupported PNG: depth ${depth}, colour type ${colorType}, interlace ${interlace}`);
    } else if (type === "IDAT") {
      compressed.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(compressed));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y += 1) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x += 1) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const upLeft = y > 0 && x >= channels ? pixels[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const estimate = left + up - upLeft;
        const [a, b, c] = [Math.abs(estimate - left), Math.abs(estimate - up), Math.abs(estimate - upLeft)];
        value += a <= b && a <= c ? left : b <= c ? up : upLeft;
      }
      pixels[y * stride + x] = value & 0xff;
    }
  }
  const pixel = (x, y) => {
    const at = y * stride + x * channels;
    return [pixels[at], pixels[at + 1], pixels[at + 2]];
  };
  return { width, height, pixel };
}

function luminance([r, g, b]) {
  const linear = (channel) => {
    const c = channel / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

export function contrastRatio(a, b) {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

/**
 * What a box of the screen shows: its commonest colour (the background),
 * the pixel that stands out most from it (the text) and their contrast.
 */
export function paintedContrast(image, { left, top, width, height }) {
  const counts = new Map();
  const seen = [];
  for (let y = Math.ceil(top); y < Math.floor(top + height) && y < image.height; y += 1) {
    for (let x = Math.ceil(left); x < Math.floor(left + width) && x < image.width; x += 1) {
      const color = image.pixel(x, y);
      const key = color.join(",");
      counts.set(key, (counts.get(key) ?? 0) + 1);
      seen.push(color);
    }
  }
  const [commonest] = [...counts.entries()].sort((a, b) => b[1] - a[1])[0] ?? [""];
  const background = commonest.split(",").map(Number);
  let text = background;
  for (const color of seen) if (contrastRatio(color, background) > contrastRatio(text, background)) text = color;
  return { background, text, contrast: contrastRatio(text, background) };
}
