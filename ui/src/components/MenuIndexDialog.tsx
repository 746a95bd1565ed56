import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { Label } from "@/components/ui/label";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/components/ui/select";
import type { MenuEntry } from "@/lib/menu";
import { runCommand, showError } from "@/lib/page";
import { reloadDocument } from "@/lib/reload";

export const SAME_POSITION_TEXT = "修改后的菜单号和修改前的一样！";

interface MenuIndexDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  entries: readonly MenuEntry[];
  /** The entry being moved. */
  sourceIndex: number;
  /** The chosen position, as decimal text. */
  chosen: string;
  onChosenChange: (chosen: string) => void;
}

export function MenuIndexDialog({ open, onOpenChange, entries, sourceIndex, chosen, onChosenChange }: MenuIndexDialogProps) {
  const save = async () => {
    const target = Number.parseInt(chosen, 10);
    const moved = entries.find((e) => e.sourceIndex === sourceIndex);
    if (moved && target === moved.menuIndex) {
      showError(SAME_POSITION_TEXT);
      return;
    }
    // Any reply closes the dialog; only a success reloads the new order.
    await runCommand(
      "set_menu_index",
      { sourceIndex, dstMenuIndex: target },
      () => {
        onOpenChange(false);
        reloadDocument();
      },
      () => onOpenChange(false),
    );
  };

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md" aria-describedby={undefined}>
        <DialogHeader>
          <DialogTitle>更新菜单序号</DialogTitle>
        </DialogHeader>
        <div className="grid gap-4 py-4">
          <div className="grid grid-cols-4 items-center gap-4">
            <Label htmlFor="menu-index-select" className="text-right">
              菜单序号
            </Label>
            <Select value={chosen} onValueChange={onChosenChange}>
              <SelectTrigger id="menu-index-select" className="col-span-3">
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                {entries.map((entry) => (
                  <SelectItem key={entry.sourceIndex} value={String(entry.menuIndex)}>
                    {entry.label}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
            <p className="col-span-4 text-xs text-note">
              ** 如果当前是2号菜单与7号菜单项交换,则2号变为7号菜单,3,4,5,6号菜单变为2,3,4,5号菜单
            </p>
          </div>
        </div>
        <DialogFooter>
          <Button type="button" onClick={save}>
            保存修改
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
