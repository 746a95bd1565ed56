// Links behind the About dialog's two icons.
export const aboutLinks = {
  home: "https://github.com/qorv/brenvale",
  github: "https://github.com/qorv/brenvale",
};
