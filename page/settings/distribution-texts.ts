// The edition prompt's texts in every interface language, and their lookup:
// the current language, else English, else the key itself.
import { settingsState, type UiLanguageCode } from "../ui";

export type DistributionTextKey =
  | "webTitle"
  | "webMessage"
  | "later"
  | "webPrimary"
  | "working"
  | "failed"
  | "latest";

export const distributionTexts: Readonly<Record<UiLanguageCode, Readonly<Partial<Record<DistributionTextKey, string>>>>> = {
  en: {
    webTitle: "Microsoft Store edition detected",
    webMessage: "Nebri has copied the shared settings to this website edition. After confirming it works, you can remove the Microsoft Store edition.",
    later: "Later",
    webPrimary: "Open uninstall settings",
    working: "Preparing your settings…",
    failed: "The edition migration could not be started.",
    latest: "Check the latest version on the website",
  },
  ja: {
    webTitle: "Microsoft Store 版が見つかりました",
    webMessage: "Nebri は共有設定をこの Web サイト版にコピーしました。動作を確認したら、Microsoft Store 版を削除できます。",
    later: "後で",
    webPrimary: "アンインストール設定を開く",
    working: "設定を準備しています…",
    failed: "エディションの移行を開始できませんでした。",
    latest: "Web サイトで最新版を確認",
  },
  de: {
    webTitle: "Microsoft Store-Edition erkannt",
    webMessage: "Nebri hat die gemeinsamen Einstellungen in diese Website-Edition kopiert. Wenn alles funktioniert, können Sie die Microsoft Store-Edition entfernen.",
    later: "Später",
    webPrimary: "Deinstallationseinstellungen öffnen",
    working: "Einstellungen werden vorbereitet…",
    failed: "Der Wechsel der Edition konnte nicht gestartet werden.",
    latest: "Neueste Version auf der Website prüfen",
  },
  fr: {
    webTitle: "Édition Microsoft Store détectée",
    webMessage: "Nebri a copié les paramètres partagés dans cette édition du site web. Après avoir vérifié qu’elle fonctionne, vous pouvez supprimer l’édition Microsoft Store.",
    later: "Plus tard",
    webPrimary: "Ouvrir les paramètres de désinstallation",
    working: "Préparation de vos paramètres…",
    failed: "La migration d’édition n’a pas pu démarrer.",
    latest: "Vérifier la dernière version sur le site web",
  },
  es: {
    webTitle: "Se detectó la edición de Microsoft Store",
    webMessage: "Nebri copió la configuración compartida a esta edición del sitio web. Tras comprobar que funciona, puedes quitar la edición de Microsoft Store.",
    later: "Más tarde",
    webPrimary: "Abrir configuración de desinstalación",
    working: "Preparando tu configuración…",
    failed: "No se pudo iniciar la migración de edición.",
    latest: "Consultar la última versión en el sitio web",
  },
  ptBr: {
    webTitle: "Edição da Microsoft Store detectada",
    webMessage: "O Nebri copiou as configurações compartilhadas para esta edição do site. Depois de confirmar que ela funciona, você pode remover a edição da Microsoft Store.",
    later: "Mais tarde",
    webPrimary: "Abrir configurações de desinstalação",
    working: "Preparando suas configurações…",
    failed: "Não foi possível iniciar a migração de edição.",
    latest: "Ver a versão mais recente no site",
  },
  zhHans: {
    webTitle: "检测到 Microsoft Store 版",
    webMessage: "Nebri 已将共享设置复制到此网站版。确认其正常工作后，即可卸载 Microsoft Store 版。",
    later: "稍后",
    webPrimary: "打开卸载设置",
    working: "正在准备你的设置…",
    failed: "无法开始版本迁移。",
    latest: "在网站上查看最新版本",
  },
  zhHant: {
    webTitle: "偵測到 Microsoft Store 版",
    webMessage: "Nebri 已將共用設定複製到此網站版。確認可正常運作後，即可移除 Microsoft Store 版。",
    later: "稍後",
    webPrimary: "開啟解除安裝設定",
    working: "正在準備您的設定…",
    failed: "無法開始版本移轉。",
    latest: "在網站上查看最新版本",
  },
  it: {
    webTitle: "Rilevata l'edizione Microsoft Store",
    webMessage: "Nebri ha copiato le impostazioni condivise in questa edizione del sito web. Dopo aver verificato che funziona, puoi rimuovere l'edizione Microsoft Store.",
    later: "Più tardi",
    webPrimary: "Apri le impostazioni di disinstallazione",
    working: "Preparazione delle impostazioni…",
    failed: "Impossibile avviare la migrazione dell'edizione.",
    latest: "Controlla l'ultima versione sul sito web",
  },
  nl: {
    webTitle: "Microsoft Store-editie gevonden",
    webMessage: "Nebri heeft de gedeelde instellingen naar deze website-editie gekopieerd. Als je hebt gecontroleerd dat alles werkt, kun je de Microsoft Store-editie verwijderen.",
    later: "Later",
    webPrimary: "Instellingen voor verwijderen openen",
    working: "Je instellingen worden voorbereid…",
    failed: "De editiemigratie kon niet worden gestart.",
    latest: "Bekijk de nieuwste versie op de website",
  },
  ko: {
    webTitle: "Microsoft Store 버전이 감지됨",
    webMessage: "Nebri가 공유 설정을 이 웹사이트 버전으로 복사했습니다. 정상적으로 작동하는지 확인한 후 Microsoft Store 버전을 제거할 수 있습니다.",
    later: "나중에",
    webPrimary: "제거 설정 열기",
    working: "설정을 준비하는 중…",
    failed: "버전 이전을 시작할 수 없습니다.",
    latest: "웹사이트에서 최신 버전 확인",
  },
  hi: {
    webTitle: "Microsoft Store संस्करण मिला",
    webMessage: "Nebri ने साझा सेटिंग्स को इस वेबसाइट संस्करण में कॉपी कर दिया है। यह ठीक से काम करता है यह पुष्टि करने के बाद, आप Microsoft Store संस्करण हटा सकते हैं।",
    later: "बाद में",
    webPrimary: "अनइंस्टॉल सेटिंग्स खोलें",
    working: "आपकी सेटिंग्स तैयार की जा रही हैं…",
    failed: "संस्करण माइग्रेशन शुरू नहीं हो सका।",
    latest: "वेबसाइट पर नवीनतम संस्करण देखें",
  },
};

export function getDistributionText(key: DistributionTextKey): string {
  return distributionTexts[settingsState.uiLanguage][key] ?? distributionTexts.en[key] ?? key;
}
