import { render } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { ComponentType } from "react";
import { Toaster } from "@/components/Toaster";
import { type FakeOutcome, installFakeBridge } from "@/test/fakeBridge";

// A tool page with the toaster beside it, as the frame shows it, over a fake bridge.
export function renderPage(
  Page: ComponentType,
  handler: (cmd: string, args: Record<string, unknown>) => FakeOutcome,
  hold = false,
) {
  const bridge = installFakeBridge(handler, { hold });
  const user = userEvent.setup();
  render(
    <>
      <Page />
      <Toaster />
    </>,
  );
  return { bridge, user };
}
