// The maker's contact address shown when a message cannot be sent. A build
// may point it elsewhere with the setting VITE_NEBRI_CONTACT_EMAIL.
export const DEFAULT_CONTACT_EMAIL = "support@nebri.app";

export const contactEmailAddress: string = import.meta.env.VITE_NEBRI_CONTACT_EMAIL || DEFAULT_CONTACT_EMAIL;
