/** The language-server feature is always on in this edition. */
export const lspFeatureEnabled = true;
