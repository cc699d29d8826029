// The language-server dialog's texts and the PHP marker's message: English
// and Japanese only, Japanese for "ja" and English for every other language.
// {label} is the tool's label, {error} the native command's error text.
import { settingsState, uiText } from "../ui";

const en = {
  installTitle: "Add {label} support?",
  installMessageJava:
    "Nebri will add the files needed for {label} syntax checks. Java must also be installed on this PC to use Java syntax checks.",
  installMessage: "Nebri will add the files needed for {label} syntax checks. They run only when you press the syntax check button.",
  cancel: "Cancel",
  install: "Install",
  uninstall: "Uninstall",
  installingTitle: "Installing {label}",
  installingMessage: "Nebri is adding the files needed for {label} diagnostics. Please wait until the installation finishes.",
  installedTitle: "{label} support was added",
  installedMessage: "{label} installation is complete. Use it from the syntax check button.",
  uninstallTitle: "Uninstall {label}?",
  uninstallMessage: "Nebri will remove the syntax check files it added for {label}.",
  uninstallingTitle: "Uninstalling {label}",
  uninstallingMessage: "Removing files.",
  uninstalledTitle: "{label} was uninstalled",
  uninstalledMessage: "Nebri removed the files it added.",
  close: "Close",
  failureTitle: "Installation failed",
  installNotFinished: "The installation did not finish. Please try again.",
  downloadNotConfigured: "The language support download file is not configured yet.",
  installError: "Installation failed.\n{error}",
  uninstallError: "Uninstallation failed.\n{error}",
  missingSemicolon: "Missing semicolon at the end of this line.",
};

export type LspMessageKey = keyof typeof en;

const ja: Record<LspMessageKey, string> = {
  installTitle: "{label} を追加しますか？",
  installMessageJava: "{label} の構文チェックに必要なファイルを追加します。Java の構文チェックを使うには、このPCに Java が必要です。",
  installMessage: "{label} の構文チェックに必要なファイルを追加します。自動では起動せず、下部の構文チェックボタンを押した時だけ使用します。",
  cancel: "キャンセル",
  install: "インストール",
  uninstall: "アンインストール",
  installingTitle: "{label} をインストール中",
  installingMessage: "{label} のコード診断に必要なファイルを追加しています。完了するまでこのままお待ちください。",
  installedTitle: "{label} を追加しました",
  installedMessage: "{label} のインストールが完了しました。下部の構文チェックボタンから使用できます。",
  uninstallTitle: "{label} をアンインストールしますか？",
  uninstallMessage: "Nebri が追加した {label} の構文チェックファイルを削除します。",
  uninstallingTitle: "{label} をアンインストール中",
  uninstallingMessage: "ファイルを削除しています。",
  uninstalledTitle: "{label} をアンインストールしました",
  uninstalledMessage: "Nebri が追加したファイルを削除しました。",
  close: "閉じる",
  failureTitle: "インストールできませんでした",
  installNotFinished: "インストールは完了しませんでした。もう一度お試しください。",
  downloadNotConfigured: "言語サポートの配布ファイルがまだ設定されていません。",
  installError: "インストールできませんでした。\n{error}",
  uninstallError: "アンインストールできませんでした。\n{error}",
  missingSemicolon: "行末に ; が必要です。",
};

/** The text in the interface language, with {label} and {error} filled in as given. */
export function lspMessageText(key: LspMessageKey, values: { label?: string; error?: string } = {}): string {
  const table = settingsState.uiLanguage === "ja" ? ja : en;
  // One pass, so a label or an error that itself holds "{error}" stays as it is.
  return table[key].replace(/\{(label|error)\}/g, (match, name: "label" | "error") => values[name] ?? match);
}

/** The panel's Enable button: the table's own word in Japanese, the interface text otherwise. */
export function lspEnableText(): string {
  return settingsState.uiLanguage === "ja" ? "有効化する" : uiText("lspEnable");
}

/** What an installation's error tells the user. */
export function lspInstallErrorText(error: unknown): string {
  const text = String(error);
  if (text.includes("LSP pack download URL is not configured yet")) return lspMessageText("downloadNotConfigured");
  return lspMessageText("installError", { error: text });
}
