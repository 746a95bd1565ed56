import { render, screen } from "@testing-library/react";
import { Toaster } from "@/components/Toaster";
import { loadAllPages, pageFor } from "@/pages/registry";

// Shared by the page tests: one tool page with the toast area beside it.

// The pages render at once, as they do once their chunks are in.
await loadAllPages();

export function renderPage(sourceIndex: number) {
  const Page = pageFor(sourceIndex);
  if (!Page) throw new Error(`no page ${sourceIndex}`);
  return render(
    <>
      <Page />
      <Toaster />
    </>,
  );
}

/** The description of the toast shown, or undefined. */
export function shownToast(): string | undefined {
  const title = screen.queryByText("错误信息");
  return title?.nextElementSibling?.textContent ?? undefined;
}
