import { invoke } from "@/lib/native";
import { toast } from "@/lib/toast";

// The conventions every tool page follows when it calls a command.

export interface BaseResponse<T = unknown> {
  response_code: number;
  response_msg: T;
}

type Args = Record<string, unknown>;

function isPlainObject(value: unknown): value is Args {
  return typeof value === "object" && value !== null && Object.getPrototypeOf(value) === Object.prototype;
}

/**
 * Drops keys whose value is `undefined` (a field the user never typed into),
 * in nested records too. `null` stays: it is what an unreadable number sends.
 */
export function withoutAbsent(args: Args): Args {
  const out: Args = {};
  for (const [key, value] of Object.entries(args)) {
    if (value === undefined) continue;
    out[key] = isPlainObject(value) ? withoutAbsent(value) : value;
  }
  return out;
}

/**
 * Calls a command and parses its reply text once. A refusal of the shell
 * rejects the promise with its Error.
 */
export async function callCommand<T = unknown>(cmd: string, args: Args = {}): Promise<BaseResponse<T>> {
  const text = await invoke<string>(cmd, withoutAbsent(args));
  return JSON.parse(text) as BaseResponse<T>;
}

export const ERROR_TITLE = "错误信息";

/** The error toast of the tool pages. */
export function showError(description: string): void {
  toast({ variant: "destructive", title: ERROR_TITLE, description });
}

/** What a page does with the reply of one command. */
export interface ReplyHandlers<T> {
  /** Code 0: takes `response_msg`. */
  ok: (msg: T) => void;
  /** Any other code: the error toast's description, fixed or made from `response_msg`; without it no toast. */
  toast?: string | ((msg: unknown) => string);
  /** Any other code: whatever else the page does then. */
  failed?: (msg: unknown) => void;
}

/**
 * Runs a command for a page and hands its reply to the page's handlers. A
 * call that the shell refuses ends here: nothing on the page changes and no
 * toast is shown, as a refusal only ever comes from a page sending what no
 * command takes.
 */
export async function runCommand<T = unknown>(cmd: string, args: Args, on: ReplyHandlers<T>): Promise<void> {
  let reply: BaseResponse<T>;
  try {
    reply = await callCommand<T>(cmd, args);
  } catch {
    return;
  }
  if (reply.response_code === 0) {
    on.ok(reply.response_msg);
    return;
  }
  if (on.toast !== undefined) showError(typeof on.toast === "string" ? on.toast : on.toast(reply.response_msg));
  on.failed?.(reply.response_msg);
}

/** A field is empty when never typed into or holding the empty text; blanks count as text. */
export function isEmpty(text: string | undefined | null): boolean {
  return text === undefined || text === null || text === "";
}
