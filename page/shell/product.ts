// What this build is. The settings menu shows the version, the update check
// compares with it and the edition prompt keys its dismissal on it; it is the
// version the native side announces too.
export const APP_VERSION = "1.3.1";
