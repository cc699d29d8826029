// The toolbar's shortcut list: the editor's key bindings with a label in
// every interface language. "Primary" in a key text is the platform's main
// modifier.
import { el, uiText, settingsState, type UiLanguageCode } from "../ui";

export type ShortcutRow = { keys: string; label: Readonly<Record<UiLanguageCode, string>> };

export const shortcutTable: readonly ShortcutRow[] = [
  {
    keys: "Primary + S",
    label: {
      en: "Save file",
      ja: "ファイルを保存",
      de: "Datei speichern",
      fr: "Enregistrer le fichier",
      es: "Guardar archivo",
      ptBr: "Salvar arquivo",
      zhHans: "保存文件",
      zhHant: "儲存檔案",
      it: "Salva file",
      nl: "Bestand opslaan",
      ko: "파일 저장",
      hi: "फ़ाइल सहेजें",
    },
  },
  {
    keys: "Primary + D",
    label: {
      en: "Add next matching selection",
      ja: "次の一致を選択に追加",
      de: "Nächsten Treffer zur Auswahl hinzufügen",
      fr: "Ajouter l’occurrence suivante à la sélection",
      es: "Añadir la siguiente coincidencia a la selección",
      ptBr: "Adicionar a próxima ocorrência à seleção",
      zhHans: "将下一个匹配项加入选择",
      zhHant: "將下一個相符項目加入選取",
      it: "Aggiungi la corrispondenza successiva alla selezione",
      nl: "Volgende overeenkomst aan selectie toevoegen",
      ko: "다음 일치 항목을 선택에 추가",
      hi: "अगला मिलान चयन में जोड़ें",
    },
  },
  {
    keys: "Primary + F",
    label: {
      en: "Find in file",
      ja: "ファイル内を検索",
      de: "In Datei suchen",
      fr: "Rechercher dans le fichier",
      es: "Buscar en el archivo",
      ptBr: "Localizar no arquivo",
      zhHans: "在文件中查找",
      zhHant: "在檔案中尋找",
      it: "Trova nel file",
      nl: "Zoeken in bestand",
      ko: "파일에서 찾기",
      hi: "फ़ाइल में खोजें",
    },
  },
  {
    keys: "Primary + R",
    label: {
      en: "Open symbols",
      ja: "シンボルを開く",
      de: "Symbole öffnen",
      fr: "Ouvrir les symboles",
      es: "Abrir símbolos",
      ptBr: "Abrir símbolos",
      zhHans: "打开符号列表",
      zhHant: "開啟符號清單",
      it: "Apri simboli",
      nl: "Symbolen openen",
      ko: "심볼 열기",
      hi: "सिंबल खोलें",
    },
  },
  {
    keys: "Primary + H",
    label: {
      en: "Replace",
      ja: "置換",
      de: "Ersetzen",
      fr: "Remplacer",
      es: "Reemplazar",
      ptBr: "Substituir",
      zhHans: "替换",
      zhHant: "取代",
      it: "Sostituisci",
      nl: "Vervangen",
      ko: "바꾸기",
      hi: "बदलें",
    },
  },
  {
    keys: "Primary + /",
    label: {
      en: "Toggle line comment",
      ja: "行コメントを切り替え",
      de: "Zeilenkommentar umschalten",
      fr: "Activer ou désactiver le commentaire de ligne",
      es: "Alternar comentario de línea",
      ptBr: "Alternar comentário de linha",
      zhHans: "切换行注释",
      zhHant: "切換行註解",
      it: "Attiva o disattiva commento di riga",
      nl: "Regelcommentaar aan- of uitzetten",
      ko: "줄 주석 전환",
      hi: "पंक्ति टिप्पणी चालू/बंद करें",
    },
  },
  {
    keys: "Primary + Shift + A",
    label: {
      en: "Align selected operators",
      ja: "選択範囲の演算子を揃える",
      de: "Ausgewählte Operatoren ausrichten",
      fr: "Aligner les opérateurs sélectionnés",
      es: "Alinear los operadores seleccionados",
      ptBr: "Alinhar os operadores selecionados",
      zhHans: "对齐所选运算符",
      zhHant: "對齊所選運算子",
      it: "Allinea gli operatori selezionati",
      nl: "Geselecteerde operatoren uitlijnen",
      ko: "선택한 연산자 정렬",
      hi: "चयनित ऑपरेटर संरेखित करें",
    },
  },
  {
    keys: "Primary + E",
    label: {
      en: "Move cursor to line end",
      ja: "カーソルを行末へ移動",
      de: "Cursor an das Zeilenende setzen",
      fr: "Placer le curseur en fin de ligne",
      es: "Mover el cursor al final de la línea",
      ptBr: "Mover o cursor para o fim da linha",
      zhHans: "将光标移到行尾",
      zhHant: "將游標移到行尾",
      it: "Sposta il cursore a fine riga",
      nl: "Cursor naar het einde van de regel",
      ko: "커서를 줄 끝으로 이동",
      hi: "कर्सर को पंक्ति के अंत पर ले जाएँ",
    },
  },
  {
    keys: "Primary + L",
    label: {
      en: "Move cursor to file end",
      ja: "カーソルをファイル末尾へ移動",
      de: "Cursor an das Dateiende setzen",
      fr: "Placer le curseur en fin de fichier",
      es: "Mover el cursor al final del archivo",
      ptBr: "Mover o cursor para o fim do arquivo",
      zhHans: "将光标移到文件末尾",
      zhHant: "將游標移到檔案結尾",
      it: "Sposta il cursore a fine file",
      nl: "Cursor naar het einde van het bestand",
      ko: "커서를 파일 끝으로 이동",
      hi: "कर्सर को फ़ाइल के अंत पर ले जाएँ",
    },
  },
  {
    keys: "Esc",
    label: {
      en: "Clear multi-selection",
      ja: "複数選択を解除",
      de: "Mehrfachauswahl aufheben",
      fr: "Annuler la sélection multiple",
      es: "Quitar la selección múltiple",
      ptBr: "Limpar a seleção múltipla",
      zhHans: "清除多重选择",
      zhHant: "清除多重選取",
      it: "Annulla la selezione multipla",
      nl: "Meervoudige selectie opheffen",
      ko: "다중 선택 해제",
      hi: "बहु-चयन हटाएँ",
    },
  },
  {
    keys: "Left / Right",
    label: {
      en: "Move multi-carets to selection edges",
      ja: "マルチカーソルを選択範囲の端へ移動",
      de: "Mehrfach-Cursor an die Auswahlränder setzen",
      fr: "Placer les curseurs multiples aux bords des sélections",
      es: "Mover los cursores múltiples a los bordes de la selección",
      ptBr: "Mover os cursores múltiplos para as bordas da seleção",
      zhHans: "将多个光标移到选区边缘",
      zhHant: "將多個游標移到選取範圍邊緣",
      it: "Sposta i cursori multipli ai bordi della selezione",
      nl: "Meerdere cursors naar de randen van de selectie",
      ko: "다중 커서를 선택 영역 가장자리로 이동",
      hi: "बहु-कर्सर को चयन के किनारों पर ले जाएँ",
    },
  },
];

/** "Cmd" on a Mac, "Ctrl" everywhere else. */
export function getPrimaryKeyName(): "Cmd" | "Ctrl" {
  const platform = (navigator.platform ?? "").toLowerCase();
  const agent = (navigator.userAgent ?? "").toLowerCase();
  return platform.includes("mac") || agent.includes("mac os") ? "Cmd" : "Ctrl";
}

/** The key text with its first "Primary" named for this platform. */
export function formatShortcutKeys(keys: string): string {
  return keys.replace("Primary", getPrimaryKeyName());
}

function shortcutRow(row: ShortcutRow): HTMLElement {
  const item = document.createElement("div");
  item.className = "shortcut-row";
  const label = document.createElement("span");
  label.className = "shortcut-label";
  label.textContent = row.label[settingsState.uiLanguage];
  const keys = document.createElement("kbd");
  keys.className = "shortcut-keys";
  keys.textContent = formatShortcutKeys(row.keys);
  item.append(label, keys);
  return item;
}

/** Writes the panel's title and rows in the interface language. */
export function renderShortcutList(): void {
  el("shortcuts-title").textContent = uiText("shortcutTitle");
  el("shortcuts-list").replaceChildren(...shortcutTable.map(shortcutRow));
}
