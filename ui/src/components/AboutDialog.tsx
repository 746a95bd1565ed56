import { House } from "lucide-react";
import { useEffect, useState } from "react";
import { GithubMark } from "@/components/GithubMark";
import { Button } from "@/components/ui/button";
import { Dialog, DialogClose, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { aboutLinks } from "@/config";
import { openLink } from "@/lib/native";
import { runCommand } from "@/lib/page";

interface AboutDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

const linkIcon = "h-5 w-5 cursor-pointer text-[rgb(148_163_184)] hover:text-[rgb(203_213_225)]";

export function AboutDialog({ open, onOpenChange }: AboutDialogProps) {
  const [version, setVersion] = useState("");

  // Asked once per start of the frame, not at every opening.
  useEffect(() => {
    void runCommand<string>("get_about_version", {}, setVersion);
  }, []);

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <DialogHeader className="flex flex-col items-center text-center sm:text-center">
          <DialogTitle className="text-lg font-semibold">Brenvale</DialogTitle>
          <DialogDescription asChild>
            <span className="font-mono text-xs font-medium">{`Version ${version}`}</span>
          </DialogDescription>
        </DialogHeader>
        <p className="text-foreground">本地离线小工具库。</p>
        <DialogFooter className="flex flex-row items-center border-t pt-4 sm:justify-between">
          <div className="flex flex-row gap-3">
            <House className={linkIcon} aria-label="Home page" onClick={() => openLink(aboutLinks.home)} />
            <GithubMark className={linkIcon} aria-label="Github" onClick={() => openLink(aboutLinks.github)} />
          </div>
          <DialogClose asChild>
            <Button type="button" variant="ghost" className="h-7">
              Close
            </Button>
          </DialogClose>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
