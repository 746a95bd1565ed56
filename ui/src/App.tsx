import { AppMenubar } from "@/components/AppMenubar";
import { MainLayout } from "@/components/MainLayout";

export function App() {
  return (
    <div className="h-screen overflow-clip">
      <AppMenubar />
      <div className="frame-scroll h-screen border-t border-foreground/30 bg-background pb-8">
        <MainLayout />
      </div>
    </div>
  );
}
