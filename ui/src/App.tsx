import { AppMenubar } from "@/components/AppMenubar";
import { MainLayout } from "@/components/MainLayout";

export function App() {
  // One screen-high box: the content area below the menu bar is as high as
  // the frame itself, and the frame clips what passes its bottom.
  return (
    <div className="h-screen overflow-clip">
      <AppMenubar />
      <div className="frame-scroll h-full border-t border-foreground/30 bg-background pb-8">
        <MainLayout />
      </div>
    </div>
  );
}
