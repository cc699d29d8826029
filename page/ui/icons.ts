// The page's icon vocabulary: the template names icons with empty
// <i data-lucide="name"> elements, and these are the only names it may use.
import {
  AlignHorizontalSpaceAround,
  AlignVerticalSpaceAround,
  ChevronDown,
  ChevronLeft,
  ChevronRight,
  ClipboardList,
  Cpu,
  Eye,
  EyeOff,
  FilePlus,
  FolderOpen,
  FolderTree,
  GitCompare,
  IndentIncrease,
  Keyboard,
  Languages,
  ListTree,
  Map as MapIcon,
  Minus,
  Palette,
  Plus,
  RefreshCw,
  Save,
  SaveAll,
  Settings,
  SwatchBook,
  Type,
  X,
  createElement,
  type IconNode,
} from "lucide";

export const pageIcons: Readonly<Record<string, IconNode>> = {
  "align-horizontal-space-around": AlignHorizontalSpaceAround,
  "align-vertical-space-around": AlignVerticalSpaceAround,
  "chevron-down": ChevronDown,
  "chevron-left": ChevronLeft,
  "chevron-right": ChevronRight,
  "clipboard-list": ClipboardList,
  cpu: Cpu,
  eye: Eye,
  "eye-off": EyeOff,
  "file-plus": FilePlus,
  "folder-open": FolderOpen,
  "folder-tree": FolderTree,
  "git-compare": GitCompare,
  "indent-increase": IndentIncrease,
  keyboard: Keyboard,
  languages: Languages,
  "list-tree": ListTree,
  map: MapIcon,
  minus: Minus,
  palette: Palette,
  plus: Plus,
  "refresh-cw": RefreshCw,
  save: Save,
  "save-all": SaveAll,
  settings: Settings,
  "swatch-book": SwatchBook,
  type: Type,
  x: X,
};

/** The inline vector image of a registered icon, or null for an unknown name. */
export function createIcon(name: string, attributes: Record<string, string> = {}): SVGElement | null {
  const node = pageIcons[name];
  if (!node) return null;
  return createElement(node, {
    class: `lucide lucide-${name}`,
    "data-lucide": name,
    "aria-hidden": "true",
    focusable: "false",
    ...attributes,
  });
}

/** Replaces every icon placeholder under the root by its inline image. */
export function replaceIconPlaceholders(root: ParentNode): void {
  for (const placeholder of root.querySelectorAll<HTMLElement>("i[data-lucide]")) {
    const name = placeholder.dataset.lucide ?? "";
    const svg = createIcon(name);
    if (svg) placeholder.replaceWith(svg);
    else console.warn(`Unknown icon "${name}".`);
  }
}
