import { Button } from "@/components/ui/button";
import type { MenuEntry } from "@/lib/menu";
import { cn } from "@/lib/utils";

interface SidebarProps {
  entries: readonly MenuEntry[];
  position: number;
  onSelect: (menuIndex: number) => void;
  onMoveRequest: (entry: MenuEntry) => void;
}

export function Sidebar({ entries, position, onSelect, onMoveRequest }: SidebarProps) {
  return (
    <nav className="sticky top-0 h-screen overflow-auto pb-12">
      <div className="space-y-4 py-4">
        <div className="px-3 py-2">
          <h2 className="mb-2 px-4 text-lg font-semibold tracking-tight">常用工具</h2>
          <div className="space-y-1">
            {entries.map((entry) => {
              const selected = entry.menuIndex === position;
              return (
                <Button
                  key={entry.sourceIndex}
                  variant="ghost"
                  aria-current={selected ? "page" : undefined}
                  data-state={selected ? "selected" : undefined}
                  className={cn(
                    "w-full justify-start whitespace-pre hover:bg-primary/80 hover:text-primary-foreground",
                    selected && "bg-primary/80 text-primary-foreground",
                  )}
                  onClick={() => onSelect(entry.menuIndex)}
                  onContextMenu={(event) => {
                    event.preventDefault();
                    onMoveRequest(entry);
                  }}
                >
                  {entry.label}
                </Button>
              );
            })}
          </div>
        </div>
      </div>
    </nav>
  );
}
