// Text-area metrics and the horizontal position of a caret on a line. The
// position is measured with the editor's font on the line's own characters,
// so wide (CJK) glyphs and tabs land where the drawn line has them.
import { editorState } from "../state";
import { isWrapMode } from "../settings-access";

export interface EditorMetrics {
  lineHeight: number;
  paddingTop: number;
  paddingLeft: number;
  paddingRight: number;
}

function px(value: string, fallback: number): number {
  const parsed = Number.parseFloat(value);
  return Number.isFinite(parsed) ? parsed : fallback;
}

/** The `padding-top` of the text area's text. */
export function textPaddingTop(style: CSSStyleDeclaration): number {
  return px(style.paddingTop, 0);
}

export function readEditorMetrics(style: CSSStyleDeclaration): EditorMetrics {
  const lineHeight = px(style.lineHeight, 24);
  return {
    lineHeight: lineHeight > 0 ? lineHeight : 24,
    paddingTop: textPaddingTop(style),
    paddingLeft: px(style.paddingLeft, 0),
    paddingRight: px(style.paddingRight, 0),
  };
}

/** `--editor-text-padding` in px, 20 when unset. */
function readTextPadding(style: CSSStyleDeclaration): number {
  return px(style.getPropertyValue("--editor-text-padding"), 20);
}

/** The text's right padding: the text area's own in wrap mode, else the text padding. */
export function getTextRightPadding(style: CSSStyleDeclaration): number {
  return isWrapMode() ? px(style.paddingRight, 0) : readTextPadding(style);
}

// East Asian wide and full-width ranges, for the estimate without a canvas.
const wideCharacter =
  /[\u1100-\u115f\u2e80-\u303e\u3041-\u33ff\u3400-\u4dbf\u4e00-\u9fff\ua000-\ua4cf\uac00-\ud7a3\uf900-\ufaff\ufe30-\ufe4f\uff00-\uff60\uffe0-\uffe6\u{1f300}-\u{1f64f}\u{1f900}-\u{1f9ff}\u{20000}-\u{3fffd}]/u;

function fontOf(style: CSSStyleDeclaration): string {
  return `${style.fontStyle || "normal"} ${style.fontWeight || "400"} ${style.fontSize || "15px"} ${style.fontFamily || "monospace"}`;
}

type Measure = (segment: string) => number;

function makeMeasure(style: CSSStyleDeclaration): Measure {
  const context = editorState.measureContext;
  const letterSpacing = px(style.letterSpacing, 0);
  const count = (segment: string): number => [...segment].length;
  if (context) {
    context.font = fontOf(style);
    return (segment) => (segment ? context.measureText(segment).width + letterSpacing * count(segment) : 0);
  }
  const unit = px(style.fontSize, 15) * 0.6;
  return (segment) => {
    let width = 0;
    for (const character of segment) width += (wideCharacter.test(character) ? 2 * unit : unit) + letterSpacing;
    return width;
  };
}

/** The x of the caret before `lineText[column]`, from the text start; tabs stop at every 4 space widths. */
export function measureLineX(lineText: string, column: number, style: CSSStyleDeclaration): number {
  const measure = makeMeasure(style);
  const prefix = lineText.slice(0, Math.max(0, column));
  if (!prefix.includes("\t")) return measure(prefix);
  const tabStop = 4 * measure(" ");
  let x = 0;
  for (const [index, segment] of prefix.split("\t").entries()) {
    if (index > 0) x = tabStop > 0 ? (Math.floor(x / tabStop + 1e-6) + 1) * tabStop : x;
    x += measure(segment);
  }
  return x;
}
