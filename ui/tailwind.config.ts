import type { Config } from "tailwindcss";
import animate from "tailwindcss-animate";
import plugin from "tailwindcss/plugin";

const colour = (name: string) => `hsl(var(--${name}) / <alpha-value>)`;

export default {
  darkMode: "class",
  content: ["./index.html", "./src/**/*.{ts,tsx}", "!./src/**/*.test.{ts,tsx}", "!./src/test/**"],
  theme: {
    extend: {
      colors: {
        border: colour("border"),
        input: colour("input"),
        ring: colour("ring"),
        background: colour("background"),
        foreground: colour("foreground"),
        primary: { DEFAULT: colour("primary"), foreground: colour("primary-foreground") },
        secondary: { DEFAULT: colour("secondary"), foreground: colour("secondary-foreground") },
        destructive: { DEFAULT: colour("destructive"), foreground: colour("destructive-foreground") },
        muted: { DEFAULT: colour("muted"), foreground: colour("muted-foreground") },
        accent: { DEFAULT: colour("accent"), foreground: colour("accent-foreground") },
        popover: { DEFAULT: colour("popover"), foreground: colour("popover-foreground") },
        card: { DEFAULT: colour("card"), foreground: colour("card-foreground") },
        note: "rgb(239 68 68)",
      },
      borderRadius: {
        lg: "var(--radius)",
        md: "calc(var(--radius) - 2px)",
        sm: "calc(var(--radius) - 4px)",
      },
      fontFamily: {
        sans: ["Inter", "sans-serif"],
        mono: [
          "ui-monospace",
          "SFMono-Regular",
          "Menlo",
          "Monaco",
          "Consolas",
          '"Liberation Mono"',
          '"Courier New"',
          "monospace",
        ],
      },
    },
  },
  plugins: [
    animate,
    plugin(({ addUtilities }) => {
      addUtilities({
        ".scrollbar-none": {
          "scrollbar-width": "none",
          "&::-webkit-scrollbar": { display: "none" },
        },
      });
    }),
  ],
} satisfies Config;
