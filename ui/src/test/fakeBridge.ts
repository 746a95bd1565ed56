import type { CallMessage } from "@/lib/native";
import type { BaseResponse } from "@/lib/page";

export interface FakeCall {
  cmd: string;
  args: Record<string, unknown>;
}

/** What a handler may give: a reply envelope (sent as its JSON text), any other value as it is, or a Refusal. */
export type FakeOutcome = BaseResponse | Refusal | string | null | unknown;

export class Refusal {
  constructor(readonly text: string) {}
}

export interface FakeBridge {
  calls: FakeCall[];
  /** Calls whose reply is held back until `release` runs. */
  pending: (() => void)[];
  releaseAll(): void;
}

function isEnvelope(v: unknown): v is BaseResponse {
  return typeof v === "object" && v !== null && "response_code" in v;
}

/**
 * Installs `window.__BRENVALE_IPC__` as the shell would: the handler gets each
 * call and its outcome goes back through the page functions. With `hold`, the
 * reply waits in `pending` until released.
 */
export function installFakeBridge(
  handler: (cmd: string, args: Record<string, unknown>) => FakeOutcome,
  options: { hold?: boolean } = {},
): FakeBridge {
  const bridge: FakeBridge = {
    calls: [],
    pending: [],
    releaseAll() {
      const queued = bridge.pending.splice(0);
      queued.forEach((run) => run());
    },
  };
  window.__BRENVALE_IPC__ = (message: CallMessage) => {
    const { cmd, callback, error, ...args } = message;
    // The real shell sees the JSON text, so absent (undefined) keys vanish.
    const sent = JSON.parse(JSON.stringify(args)) as Record<string, unknown>;
    bridge.calls.push({ cmd, args: sent });
    const outcome = handler(cmd, sent);
    const fns = window as unknown as Record<string, ((v: unknown) => void) | undefined>;
    const deliver = () => {
      if (outcome instanceof Refusal) fns[`_${error}`]?.(outcome.text);
      else fns[`_${callback}`]?.(isEnvelope(outcome) ? JSON.stringify(outcome) : outcome);
    };
    if (options.hold) bridge.pending.push(deliver);
    else queueMicrotask(deliver);
  };
  return bridge;
}

export const ok = <T,>(response_msg: T): BaseResponse<T> => ({ response_code: 0, response_msg });
export const fail = (response_msg: string): BaseResponse<string> => ({ response_code: 1, response_msg });
