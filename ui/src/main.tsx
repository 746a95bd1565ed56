import { createRoot } from "react-dom/client";
import { App } from "@/App";
import { Toaster } from "@/components/Toaster";
import { startTheme } from "@/lib/theme";
import "@/index.css";

startTheme();

createRoot(document.getElementById("root")!).render(
  <>
    <App />
    <Toaster />
  </>,
);
