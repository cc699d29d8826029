// The page's whole markup, written into #app once while the script is
// evaluated. Only constant texts appear here; every outside text is written
// later as text. Icons are empty <i data-lucide> placeholders; the metric
// labels are empty until the page writes the settings in effect.

function icon(name: string): string {
  return `<i data-lucide="${name}"></i>`;
}

function toolButton(id: string, tooltipKey: string, label: string, iconName: string, extra = ""): string {
  return `<button id="${id}" class="icon-button" type="button" data-tooltip-key="${tooltipKey}" aria-label="${label}"${extra}>${icon(iconName)}</button>`;
}

function stepButton(id: string, label: string, iconName: string, tooltipKey?: string): string {
  const tooltip = tooltipKey ? ` data-tooltip-key="${tooltipKey}"` : "";
  return `<button id="${id}" class="icon-button step-button" type="button"${tooltip} aria-label="${label}">${icon(iconName)}</button>`;
}

function popoverButton(id: string, tooltipKey: string, label: string, iconName: string): string {
  return toolButton(id, tooltipKey, label, iconName, ` aria-haspopup="dialog" data-active="false"`);
}

function options(values: ReadonlyArray<[string, string]>, selected?: string): string {
  return values
    .map(([value, text]) => `<option value="${value}"${value === selected ? " selected" : ""}>${text}</option>`)
    .join("");
}

function optionsWithIds(values: ReadonlyArray<[string, string, string]>): string {
  return values.map(([id, value, text]) => `<option id="${id}" value="${value}">${text}</option>`).join("");
}

function modal(id: string, titleId: string, body: string, tag = "div", dialogId = "", dialogAttributes = ""): string {
  const idAttribute = dialogId ? ` id="${dialogId}"` : "";
  return `<div id="${id}" class="modal-overlay" role="dialog" aria-modal="true" aria-labelledby="${titleId}" hidden>
  <${tag}${idAttribute} class="modal-dialog"${dialogAttributes}>${body}</${tag}>
</div>`;
}

const FONT_WEIGHTS: ReadonlyArray<[string, string]> = [
  ["300", "300 Light"],
  ["400", "400 Regular"],
  ["500", "500 Medium"],
  ["600", "600 Semi Bold"],
  ["700", "700 Bold"],
];

const topbar = `
<header class="topbar">
  <button id="toolbar-scroll-left" class="icon-button toolbar-scroll-button" type="button" aria-label="Scroll toolbar left" hidden>${icon("chevron-left")}</button>
  <div class="toolbar-frame">
    <nav class="toolbar" aria-label="Editor commands">
      <div class="toolbar-group">
        ${toolButton("new-file", "newFile", "New file", "file-plus")}
        ${toolButton("open-file", "openFile", "Open file", "folder-open")}
        ${toolButton("open-folder", "openFolder", "Open folder", "folder-tree")}
      </div>
      <div class="toolbar-group">
        ${toolButton("save-file", "saveFile", "Save file", "save")}
        ${toolButton("save-file-as", "saveFileAs", "Save as", "save-all")}
      </div>
      <div class="toolbar-group">
        ${toolButton("diff-button", "fileCompare", "Compare files", "git-compare")}
      </div>
      <div class="toolbar-group font-scale-control">
        ${toolButton("font-decrease", "decreaseFontSize", "Decrease font size", "minus")}
        <span id="font-scale-label" class="tool-value"></span>
        ${toolButton("font-increase", "increaseFontSize", "Increase font size", "plus")}
      </div>
      <div class="toolbar-group line-height-tool">
        ${popoverButton("line-height-button", "lineHeight", "Line height", "align-vertical-space-around")}
        <div id="line-height-panel" class="toolbar-popover line-height-panel" hidden>
          ${stepButton("line-height-decrease", "Decrease line height", "minus", "decreaseLineHeight")}
          <span id="line-height-label" class="tool-value"></span>
          ${stepButton("line-height-increase", "Increase line height", "plus", "increaseLineHeight")}
        </div>
      </div>
      <div class="toolbar-group align-tool">
        ${toolButton("align-selection-button", "alignSelection", "Align selected operators", "align-horizontal-space-around")}
      </div>
      <div class="toolbar-group font-settings-tool">
        ${popoverButton("font-settings-button", "fontSettings", "Font settings", "type")}
        <div id="font-settings-panel" class="toolbar-popover font-settings-panel" hidden>
          <label id="font-family-label" class="panel-label" for="font-family-select">Family</label>
          <select id="font-family-select" class="panel-select"></select>
          <label id="font-weight-label" class="panel-label" for="font-weight-select">Weight</label>
          <select id="font-weight-select" class="panel-select">${options(FONT_WEIGHTS, "400")}</select>
          <p id="font-weight-note" class="panel-note">May not work depending on the selected font.</p>
          <div class="panel-row">
            <span id="letter-spacing-title" class="panel-label">Letter spacing</span>
            <span class="stepper">
              ${stepButton("letter-spacing-decrease", "Decrease letter spacing", "minus")}
              <span id="letter-spacing-label" class="tool-value"></span>
              ${stepButton("letter-spacing-increase", "Increase letter spacing", "plus")}
            </span>
          </div>
        </div>
      </div>
      <div class="toolbar-group color-tool">
        ${popoverButton("color-button", "insertColor", "Insert color", "palette")}
        <div id="color-panel" class="toolbar-popover color-panel" hidden>
          <div class="panel-row">
            <span id="color-preview" class="color-preview"></span>
            <input id="color-value" class="panel-input" type="text" value="#1F7A6D" maxlength="7" spellcheck="false" autocomplete="off" aria-label="Color code">
          </div>
          <div id="color-field" class="color-field" role="slider" tabindex="0" aria-label="Color saturation and brightness"><span id="color-field-thumb" class="color-field-thumb"></span></div>
          <div id="hue-strip" class="hue-strip" role="slider" tabindex="0" aria-label="Hue" aria-valuemin="0" aria-valuemax="360"><span id="hue-thumb" class="hue-thumb"></span></div>
          <div class="color-channels">
            <label class="color-channel">R <input id="color-red" type="number" min="0" max="255" value="31"></label>
            <label class="color-channel">G <input id="color-green" type="number" min="0" max="255" value="122"></label>
            <label class="color-channel">B <input id="color-blue" type="number" min="0" max="255" value="109"></label>
          </div>
          <button id="insert-color" class="text-button primary-button" type="button">Insert</button>
        </div>
      </div>
      <div class="toolbar-group syntax-theme-tool">
        ${popoverButton("syntax-theme-button", "syntaxTheme", "Syntax theme", "swatch-book")}
        <div id="syntax-theme-panel" class="toolbar-popover syntax-theme-panel" hidden>
          <div class="panel-header">
            <h2 id="syntax-theme-title" class="panel-title">Syntax theme</h2>
            <button id="syntax-theme-reset" class="text-button" type="button">Reset</button>
          </div>
          <div class="panel-row">
            <label id="syntax-theme-preset-label" class="panel-label" for="syntax-theme-preset-select">Preset</label>
            <select id="syntax-theme-preset-select" class="panel-select"></select>
          </div>
          <div id="syntax-theme-list" class="syntax-theme-list"></div>
        </div>
      </div>
      <div class="toolbar-group lsp-tool">
        ${popoverButton("lsp-button", "lspTools", "Language tools", "cpu")}
        <div id="lsp-panel" class="toolbar-popover lsp-panel" hidden>
          <h2 id="lsp-title" class="panel-title">Language tools</h2>
          <p id="lsp-description" class="panel-note"></p>
          <p id="lsp-notice" class="panel-note"></p>
          <div id="lsp-list" class="lsp-list"></div>
        </div>
      </div>
      <div class="toolbar-group snippets-tool">
        ${popoverButton("snippets-button", "snippets", "Snippets", "clipboard-list")}
        <div id="snippets-panel" class="toolbar-popover snippets-panel" hidden>
          <div id="snippets-list-view" class="snippets-list-view">
            <div class="panel-header">
              <h2 id="snippets-title" class="panel-title">Snippets</h2>
              <button id="snippet-register" class="text-button" type="button">Add snippet</button>
            </div>
            <div id="snippets-list" class="snippets-list"></div>
          </div>
          <div id="snippet-form-view" class="snippet-form-view" hidden>
            <label id="snippet-title-label" class="panel-label" for="snippet-title-input">Title</label>
            <input id="snippet-title-input" class="panel-input" type="text" spellcheck="false" autocomplete="off">
            <label id="snippet-content-label" class="panel-label" for="snippet-content-input">Content</label>
            <textarea id="snippet-content-input" class="panel-input snippet-content-input" spellcheck="false" rows="8"></textarea>
            <div class="panel-actions">
              <button id="snippet-delete" class="text-button danger-button" type="button">Delete</button>
              <button id="snippet-cancel" class="text-button" type="button">Cancel</button>
              <button id="snippet-save" class="text-button primary-button" type="button">Save</button>
            </div>
          </div>
        </div>
      </div>
      <div class="toolbar-group symbols-tool">
        ${popoverButton("symbols-button", "symbols", "Symbols", "list-tree")}
        <div id="symbols-panel" class="toolbar-popover symbols-panel" hidden>
          <div class="panel-header">
            <h2 id="symbols-title" class="panel-title">Symbols</h2>
            <span id="symbols-count" class="panel-note"></span>
          </div>
          <p id="symbols-description" class="panel-note">Functions, classes, selectors, and headings in this file. Click an item to jump to that line.</p>
          <input id="symbols-search" class="panel-input" type="search" placeholder="Filter symbols" spellcheck="false" autocomplete="off">
          <div id="symbols-list" class="symbols-list"></div>
        </div>
      </div>
      <div class="toolbar-group indent-convert-tool">
        ${popoverButton("indent-convert-button", "indentConvert", "Convert indentation", "indent-increase")}
        <div id="indent-convert-panel" class="toolbar-popover indent-convert-panel" hidden>
          <h2 id="indent-convert-title" class="panel-title">Convert indentation</h2>
          <div class="panel-row">
            <label id="indent-convert-width-label" class="panel-label" for="indent-convert-width">Tab width</label>
            <select id="indent-convert-width" class="panel-select">${options([["2", "2"], ["4", "4"], ["8", "8"]], "4")}</select>
          </div>
          <p id="indent-convert-scope" class="panel-note">Selected lines, or the whole document when nothing is selected.</p>
          <div class="panel-actions">
            <button id="indent-convert-to-tabs" class="text-button" type="button">Spaces → Tabs</button>
            <button id="indent-convert-to-spaces" class="text-button" type="button">Tabs → Spaces</button>
          </div>
        </div>
      </div>
      <div class="toolbar-group shortcuts-tool">
        ${popoverButton("shortcuts-button", "shortcuts", "Shortcuts", "keyboard")}
        <div id="shortcuts-panel" class="toolbar-popover shortcuts-panel" hidden>
          <h2 id="shortcuts-title" class="panel-title">Shortcuts</h2>
          <div id="shortcuts-list" class="shortcuts-list"></div>
        </div>
      </div>
      <div class="toolbar-group app-settings-tool">
        <button id="app-settings-button" class="icon-button" type="button" data-tooltip-key="settings" aria-label="Settings" aria-haspopup="menu" data-active="false">${icon("settings")}<span id="app-update-dot" class="app-update-dot" hidden></span></button>
        <div id="app-settings-menu" class="toolbar-popover app-settings-menu" hidden>
          <div class="settings-row">
            <label id="auto-indent-label" class="panel-label" for="auto-indent-toggle">Auto indent</label>
            <input id="auto-indent-toggle" type="checkbox" checked>
          </div>
          <div class="settings-row">
            <label id="indent-style-label" class="panel-label" for="indent-style-select">Tab key inserts</label>
            <select id="indent-style-select" class="panel-select">${optionsWithIds([
              ["indent-spaces-option", "spaces", "4 spaces"],
              ["indent-tabs-option", "tabs", "Tab character"],
            ])}</select>
          </div>
          <div class="settings-row">
            <label id="line-wrap-label" class="panel-label" for="line-wrap-select">Long lines</label>
            <select id="line-wrap-select" class="panel-select">${optionsWithIds([
              ["line-wrap-scroll-option", "scroll", "Horizontal scroll"],
              ["line-wrap-wrap-option", "wrap", "Wrap lines"],
            ])}</select>
          </div>
          <div class="settings-row">
            <label id="brace-pair-label" class="panel-label" for="brace-pair-select">Brace pair</label>
            <select id="brace-pair-select" class="panel-select">${optionsWithIds([
              ["brace-pair-same-line-option", "same-line", "Insert closing brace on same line"],
              ["brace-pair-block-option", "block", "Insert closing brace with line breaks"],
              ["brace-pair-none-option", "none", "Do not insert automatically"],
            ])}</select>
          </div>
          <div class="settings-row">
            <label id="quote-pair-label" class="panel-label" for="quote-pair-select">Quote pair</label>
            <select id="quote-pair-select" class="panel-select">${optionsWithIds([
              ["quote-pair-same-line-option", "same-line", "Insert closing quote on same line"],
              ["quote-pair-block-option", "block", "Insert closing quote with line breaks"],
              ["quote-pair-none-option", "none", "Do not insert automatically"],
            ])}</select>
          </div>
          <div class="settings-row">
            <label id="suggest-label" class="panel-label" for="suggest-select">Suggest</label>
            <select id="suggest-select" class="panel-select">${optionsWithIds([
              ["suggest-show-option", "suggest", "Show suggestions"],
              ["suggest-auto-close-tag-option", "auto-close-tag", "Auto insert closing tags"],
              ["suggest-none-option", "none", "Off"],
            ])}</select>
          </div>
          <hr class="menu-divider">
          <button id="contact-menu-item" class="menu-item" type="button">Report / Contact</button>
          <button id="app-update-notice" class="menu-item app-update-notice" type="button" hidden></button>
          <p id="app-version" class="menu-note">Version 1.3.1</p>
          <button id="distribution-migration-menu-item" class="menu-item" type="button" hidden></button>
          <button id="distribution-import-from-website-menu-item" class="menu-item" type="button" hidden></button>
          <p id="distribution-settings-status" class="menu-note" hidden></p>
          <button id="store-latest-version-link" class="menu-item link-button" type="button" hidden></button>
        </div>
      </div>
    </nav>
  </div>
  <button id="toolbar-scroll-right" class="icon-button toolbar-scroll-button" type="button" aria-label="Scroll toolbar right" hidden>${icon("chevron-right")}</button>
  <button id="language-button" class="language-button" type="button" data-tooltip-key="language" aria-label="Language: English" aria-haspopup="menu" data-active="false">${icon("languages")}<span id="language-label" class="language-label">English</span>${icon("chevron-down")}</button>
  <div id="language-menu" class="language-menu" role="menu" hidden></div>
  <div id="suggest-panel" class="suggest-panel" role="listbox" hidden></div>
</header>`;

const sidebar = `
<aside id="folder-sidebar" class="folder-sidebar" data-visible="false">
  <div class="folder-sidebar-header">
    <span id="folder-root-name" class="folder-root-name"></span>
    ${toolButton("refresh-folder-tree", "refreshFolderTree", "Refresh folder tree", "refresh-cw")}
    ${toolButton("toggle-ignored-folders", "showIgnoredFolders", "Show ignored folders", "eye-off", ` data-active="false"`)}
    ${toolButton("close-folder", "closeFolder", "Close folder", "x")}
  </div>
  <input id="folder-search-input" class="folder-search-input" type="search" placeholder="Search file or folder name" spellcheck="false" autocomplete="off">
  <div id="folder-tree" class="folder-tree" role="tree"></div>
  <div id="sidebar-resizer" class="sidebar-resizer" role="separator" aria-orientation="vertical"></div>
</aside>`;

const editorArea = `
<section class="editor-area" aria-label="Editor">
  <div id="line-number-stack" class="line-number-stack">
    <pre id="line-numbers" class="line-numbers-view" data-active="true" aria-hidden="true">1</pre>
  </div>
  <div class="editor-pane">
    <div id="line-highlight-layer" class="line-highlight-layer" aria-hidden="true"></div>
    <pre id="highlight-layer" class="highlight-layer-view" data-active="true" aria-hidden="true"></pre>
    <pre id="editing-line-layer" class="editing-line-layer" aria-hidden="true"></pre>
    <div id="input-line-selection-surface" class="input-line-selection-surface" hidden></div>
    <textarea id="input-line-editor" class="input-line-editor" aria-label="Current line editor" spellcheck="false" wrap="off" hidden></textarea>
    <pre id="input-line-whitespace-layer" class="input-line-whitespace-layer" aria-hidden="true" hidden></pre>
    <div id="editor-scroller" class="editor-scroller">
      <div id="editor-scroll-spacer" class="editor-scroll-spacer"></div>
      <textarea id="editor" class="editor-text" aria-label="Document" spellcheck="false" wrap="off" autofocus></textarea>
    </div>
    <div id="editor-horizontal-scrollbar" class="editor-horizontal-scrollbar" hidden>
      <div id="editor-horizontal-sizing-sentinel" class="editor-horizontal-sizing-sentinel"></div>
    </div>
  </div>
  <div id="minimap" class="minimap" aria-hidden="true">
    <div class="minimap-header">
      ${toolButton("refresh-minimap", "refreshMinimap", "Refresh minimap", "refresh-cw")}
      ${toolButton("minimap-close", "minimapClose", "Close minimap", "x")}
    </div>
    <div id="minimap-track" class="minimap-track">
      <div id="minimap-scroll-content" class="minimap-scroll-content">
        <pre id="minimap-content" class="minimap-content-view" data-active="true"></pre>
        <div id="minimap-viewport" class="minimap-viewport"></div>
      </div>
    </div>
  </div>
  <button id="minimap-open" class="minimap-open" type="button" data-tooltip-key="minimapOpen" aria-label="Open minimap">${icon("map")}</button>
  <div id="editor-render-loader" class="editor-render-loader" role="status" aria-live="polite" aria-hidden="true" data-visible="false">
    <span class="editor-render-spinner"></span>
    <span id="editor-render-loader-text" class="editor-render-loader-text">Loading...</span>
  </div>
</section>`;

function diffPane(side: "left" | "right"): string {
  return `
  <div class="diff-pane diff-pane-${side}">
    <div class="diff-pane-header">
      <span id="diff-${side}-label" class="diff-side-label"></span>
      <span id="diff-${side}-title" class="diff-side-title"></span>
      <button id="diff-accept-${side}" class="text-button" type="button"></button>
    </div>
    <div id="diff-${side}-scroll" class="diff-scroll"><pre id="diff-${side}-code" class="diff-code"></pre></div>
  </div>`;
}

const workspace = `
<div class="workspace-shell" data-sidebar-visible="false">
  ${sidebar}
  <div class="editor-workspace">
    <section class="tabbar" aria-label="Open documents"><div id="tab-list" class="tab-list" role="tablist"></div></section>
    ${editorArea}
    <section id="markdown-preview" class="markdown-preview" hidden>
      <nav id="markdown-outline" class="markdown-outline" aria-labelledby="markdown-outline-title" hidden>
        <h2 id="markdown-outline-title" class="markdown-outline-title">Contents</h2>
        <div id="markdown-outline-items" class="markdown-outline-items"></div>
      </nav>
      <div id="markdown-outline-resizer" class="markdown-outline-resizer" role="separator" aria-orientation="vertical" aria-label="Resize contents tree" tabindex="0" hidden></div>
      <article id="markdown-document" class="markdown-document" tabindex="0"></article>
    </section>
    <section id="diff-area" class="diff-area" hidden>
      <div class="diff-header">
        <h2 id="diff-title" class="diff-title">File comparison</h2>
        <span id="diff-summary" class="diff-summary"></span>
        <button id="diff-exit" class="text-button" type="button">End file comparison</button>
      </div>
      <div class="diff-panes">${diffPane("left")}${diffPane("right")}</div>
    </section>
  </div>
</div>`;

const statusbar = `
<footer class="statusbar">
  <span id="file-path" class="file-path">Open or drop a file</span>
  <div class="syntax-check-group">
    <button id="syntax-check-button" class="status-button" type="button" aria-disabled="true">Syntax check</button>
    <span id="syntax-error-count" class="syntax-error-count" hidden></span>
  </div>
  <div class="format-tool">
    <button id="format-status-button" class="status-button format-status-button" type="button" disabled>
      <span id="format-status-fields" class="format-status-fields">
        <span id="document-count">0 rows / 0 chars</span>
        <span class="status-separator" aria-hidden="true">|</span>
        <span id="document-encoding">UTF-8</span>
        <span id="document-line-ending">LF</span>
      </span>
    </button>
    <div id="format-panel" class="format-panel" hidden>
      <h2 id="format-title" class="panel-title">File format</h2>
      <label id="encoding-label" class="panel-label" for="encoding-select">Encoding</label>
      <select id="encoding-select" class="panel-select">${options([["utf-8", "UTF-8"], ["utf-8-bom", "UTF-8 BOM"]], "utf-8")}</select>
      <label id="line-ending-label" class="panel-label" for="line-ending-select">Line ending</label>
      <select id="line-ending-select" class="panel-select">${options([["lf", "LF"], ["crlf", "CRLF"]], "lf")}</select>
    </div>
  </div>
</footer>`;

const replacePanel = `
<section id="replace-panel" class="replace-panel" data-mode="replace" role="dialog" aria-labelledby="replace-title" hidden>
  <div class="panel-header">
    <h2 id="replace-title" class="panel-title">Replace</h2>
    <button id="replace-close" class="icon-button" type="button" aria-label="Close">${icon("x")}</button>
  </div>
  <label id="replace-find-label" class="panel-label" for="replace-find">Find</label>
  <input id="replace-find" class="panel-input" type="text" spellcheck="false" autocomplete="off">
  <label id="replace-with-label" class="panel-label replace-only" for="replace-with">Replace with</label>
  <input id="replace-with" class="panel-input replace-only" type="text" spellcheck="false" autocomplete="off">
  <div class="panel-actions">
    <button id="replace-next" class="text-button primary-button" type="button">Search</button>
    <button id="replace-all" class="text-button replace-only" type="button">Replace all</button>
  </div>
</section>`;

function actions(buttons: string): string {
  return `<div class="modal-actions">${buttons}</div>`;
}

function button(id: string, text: string, className = "text-button", extra = ""): string {
  return `<button id="${id}" class="${className}" type="button"${extra}>${text}</button>`;
}

const modals = [
  modal(
    "large-file-modal",
    "large-file-title",
    `<h2 id="large-file-title" class="modal-title">Large file</h2>
    <p id="large-file-message">This file is large. Choose how to open it.</p>
    <p id="large-file-details" class="modal-detail"></p>
    <p id="large-file-note" class="modal-note">Quick mode hides the minimap, colors, diagnostics, and symbol scan for this file.</p>
    ${actions(
      button("large-file-cancel", "Cancel") +
        button("large-file-light", "Open quickly") +
        button("large-file-full", "Wait and open normally", "text-button primary-button"),
    )}`,
  ),
  modal(
    "lsp-install-modal",
    "lsp-install-title",
    `<h2 id="lsp-install-title" class="modal-title">Install language support</h2>
    <span id="lsp-install-progress" class="editor-render-spinner lsp-install-spinner" role="progressbar" hidden></span>
    <p id="lsp-install-message" class="modal-message"></p>
    ${actions(button("lsp-install-cancel", "Cancel") + button("lsp-install-confirm", "Install", "text-button primary-button"))}`,
  ),
  modal(
    "non-monospace-font-modal",
    "non-monospace-font-title",
    `<h2 id="non-monospace-font-title" class="modal-title">Proportional font selected</h2>
    <p id="non-monospace-font-message" class="modal-message"></p>
    ${actions(button("non-monospace-font-cancel", "Cancel") + button("non-monospace-font-apply", "Apply", "text-button primary-button"))}`,
  ),
  modal(
    "contact-modal",
    "contact-title",
    `<h2 id="contact-title" class="modal-title">Report / Contact</h2>
    <div id="contact-form-fields" class="contact-form-fields">
      <label id="contact-message-label" class="panel-label" for="contact-message">Message</label>
      <textarea id="contact-message" class="panel-input" rows="6" spellcheck="true"></textarea>
      <label id="contact-email-label" class="panel-label" for="contact-email">Reply email</label>
      <input id="contact-email" class="panel-input" type="email" autocomplete="email">
    </div>
    <p id="contact-email-fallback" class="modal-message" hidden></p>
    <p id="contact-status" class="modal-status contact-status" role="status" aria-live="polite" data-tone="normal"></p>
    <progress id="contact-progress" class="modal-progress" hidden></progress>
    <div id="contact-actions" class="modal-actions">
      ${button("contact-cancel", "Cancel")}
      <button id="contact-send" class="text-button primary-button" type="submit">Send</button>
    </div>`,
    "form",
    "contact-dialog",
    // The form checks its fields itself, with its own texts.
    " novalidate",
  ),
  modal(
    "app-update-modal",
    "app-update-title",
    `<h2 id="app-update-title" class="modal-title">Update available</h2>
    <p id="app-update-message"></p>
    <p id="app-update-date" class="modal-detail"></p>
    <p id="app-update-status" class="modal-status" role="status" aria-live="polite"></p>
    ${actions(button("app-update-later", "Later") + button("app-update-open", "Open download page", "text-button primary-button"))}`,
  ),
  modal(
    "distribution-migration-modal",
    "distribution-migration-title",
    `<h2 id="distribution-migration-title" class="modal-title"></h2>
    <p id="distribution-migration-message" class="modal-message"></p>
    <p id="distribution-migration-status" class="modal-status" role="status"></p>
    ${actions(button("distribution-migration-later", "Later") + button("distribution-migration-primary", "", "text-button primary-button"))}`,
  ),
  modal(
    "distribution-settings-success-modal",
    "distribution-settings-success-title",
    `<h2 id="distribution-settings-success-title" class="modal-title"></h2>
    <p id="distribution-settings-success-message" class="modal-message"></p>
    ${actions(button("distribution-settings-success-ok", "OK", "text-button primary-button"))}`,
  ),
  modal(
    "external-change-modal",
    "external-change-title",
    `<h2 id="external-change-title" class="modal-title">File changed on disk</h2>
    <p id="external-change-message"></p>
    <p id="external-change-path" class="modal-detail"></p>
    ${actions(
      button("external-change-diff", "Compare") +
        button("external-change-keep", "Keep open content") +
        button("external-change-reload", "Reload", "text-button primary-button"),
    )}`,
  ),
  modal(
    "diff-no-difference-modal",
    "diff-no-difference-message",
    `<p id="diff-no-difference-message" class="modal-message">No differences</p>
    ${actions(button("diff-no-difference-ok", "OK", "text-button primary-button"))}`,
  ),
  modal(
    "path-entry-modal",
    "path-entry-title",
    `<h2 id="path-entry-title" class="modal-title"></h2>
    <label id="path-entry-label" class="panel-label" for="path-entry-input"></label>
    <input id="path-entry-input" class="panel-input" type="text" spellcheck="false" autocomplete="off">
    ${actions(button("path-entry-cancel", "Cancel") + `<button id="path-entry-confirm" class="text-button primary-button" type="submit">OK</button>`)}`,
    "form",
    "path-entry-dialog",
  ),
].join("\n");

function menuItem(action: string, text: string): string {
  return `<button class="menu-item" type="button" role="menuitem" data-action="${action}">${text}</button>`;
}

const menus = `
<div id="folder-context-menu" class="context-menu" role="menu" hidden>
  ${menuItem("new-file", "New file")}
  ${menuItem("new-folder", "New folder")}
  <hr class="menu-divider">
  ${menuItem("rename", "Rename")}
  ${menuItem("delete", "Delete")}
  <hr class="menu-divider">
  ${menuItem("reveal", "Open in Explorer")}
  ${menuItem("copy-path", "Copy path")}
</div>
<div id="tab-context-menu" class="context-menu" role="menu" hidden>
  ${menuItem("save", "Save")}
  ${menuItem("save-as", "Save as")}
  <hr class="menu-divider">
  ${menuItem("open-new-window", "Open in new window")}
  ${menuItem("close", "Close")}
</div>
<div id="app-tooltip" class="app-tooltip" role="tooltip" hidden></div>
<div id="tab-drag-preview" class="tab-drag-preview" hidden></div>`;

const pageTemplate = `
<main class="editor-shell">
${topbar}
${workspace}
<div id="drop-overlay" class="drop-overlay" data-visible="false">Drop files to open</div>
<dialog id="markdown-image-dialog" class="markdown-image-dialog" aria-labelledby="markdown-image-title" aria-describedby="markdown-image-question">
  <h2 id="markdown-image-title" class="modal-title">This file contains image URLs.</h2>
  <p id="markdown-image-question" class="modal-message">Access the URLs to retrieve the images?</p>
  <ul id="markdown-image-hosts" class="markdown-image-hosts"></ul>
  <div class="modal-actions markdown-image-actions">
    ${button("markdown-image-no", "No", "text-button", " autofocus")}
    ${button("markdown-image-yes", "Yes", "text-button primary-button")}
  </div>
</dialog>
${statusbar}
${replacePanel}
${modals}
${menus}
</main>`;

/** Writes the template into the host element in one assignment. */
export function mountPageTemplate(host: HTMLElement): void {
  host.innerHTML = pageTemplate;
}
