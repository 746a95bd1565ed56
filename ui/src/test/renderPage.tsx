import { render, screen } from "@testing-library/react";
import { Toaster } from "@/components/Toaster";
import { ERROR_TITLE } from "@/lib/page";
import { loadAllPages, pageFor } from "@/pages/registry";
import { type FakeBridge, type FakeOutcome, installFakeBridge } from "@/test/fakeBridge";

// The page tests' view of the window: one tool page, by its source index, with
// the toast area beside it as the frame shows it.

// The pages render at once, as they do once their chunks are in.
await loadAllPages();

type Handler = (cmd: string, args: Record<string, unknown>) => FakeOutcome;

/**
 * Renders the page. Given a handler, it first installs a fake bridge over it
 * (with `hold`, replies wait until released); without one, the test has
 * installed its own. No user-event set-up here: it would replace a clipboard
 * that the test has put in place.
 */
export function renderPage(sourceIndex: number, handler: Handler, options?: { hold?: boolean }): PageSetup & { bridge: FakeBridge };
export function renderPage(sourceIndex: number): PageSetup;
export function renderPage(sourceIndex: number, handler?: Handler, options: { hold?: boolean } = {}): PageSetup {
  const Page = pageFor(sourceIndex);
  if (!Page) throw new Error(`no page ${sourceIndex}`);
  const bridge = handler ? installFakeBridge(handler, options) : undefined;
  const rendered = render(
    <>
      <Page />
      <Toaster />
    </>,
  );
  return { ...rendered, bridge };
}

interface PageSetup extends ReturnType<typeof render> {
  bridge?: FakeBridge;
}

/** The description of the error toast shown, or undefined. */
export function shownToast(): string | undefined {
  const title = screen.queryByText(ERROR_TITLE);
  return title?.nextElementSibling?.textContent ?? undefined;
}
