import { useState } from "react";
import { AboutDialog } from "@/components/AboutDialog";
import { ThemeMenu } from "@/components/ThemeMenu";
import { Menubar, MenubarContent, MenubarItem, MenubarMenu, MenubarSeparator, MenubarTrigger } from "@/components/ui/menubar";

export function AppMenubar() {
  const [aboutOpen, setAboutOpen] = useState(false);
  return (
    <>
      <Menubar className="h-10 rounded-none border-none pl-2 lg:pl-3">
        <MenubarMenu>
          <MenubarTrigger className="font-bold">App</MenubarTrigger>
          <MenubarContent>
            <MenubarItem onSelect={() => setAboutOpen(true)}>About App</MenubarItem>
            <MenubarSeparator />
            <MenubarItem onSelect={() => setAboutOpen(true)}>Preferences</MenubarItem>
          </MenubarContent>
        </MenubarMenu>
        <ThemeMenu />
      </Menubar>
      <AboutDialog open={aboutOpen} onOpenChange={setAboutOpen} />
    </>
  );
}
