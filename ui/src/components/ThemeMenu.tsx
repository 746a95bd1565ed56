import { Laptop, Moon, Sun } from "lucide-react";
import { MenubarContent, MenubarMenu, MenubarRadioGroup, MenubarRadioItem, MenubarTrigger } from "@/components/ui/menubar";
import { setThemeSetting, type ThemeSetting, useThemeSetting } from "@/lib/theme";

const items: { value: ThemeSetting; label: string; Icon: typeof Sun }[] = [
  { value: "light", label: "Light", Icon: Sun },
  { value: "dark", label: "Dark", Icon: Moon },
  { value: "system", label: "System", Icon: Laptop },
];

export function ThemeMenu() {
  const setting = useThemeSetting();
  return (
    <MenubarMenu>
      <MenubarTrigger>Theme</MenubarTrigger>
      <MenubarContent>
        <MenubarRadioGroup value={setting} onValueChange={(v) => setThemeSetting(v as ThemeSetting)}>
          {items.map(({ value, label, Icon }) => (
            <MenubarRadioItem key={value} value={value}>
              <Icon className="mr-2 h-4 w-4" />
              <span>{label}</span>
            </MenubarRadioItem>
          ))}
        </MenubarRadioGroup>
      </MenubarContent>
    </MenubarMenu>
  );
}
