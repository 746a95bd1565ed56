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

export const ERROR_TITLE = "错误信息";

/** The error toast of the tool pages. */
export function showError(description: string): void {
  toast({ variant: "destructive", title: ERROR_TITLE, description });
}

/**
 * Runs a command for a page (never-typed fields left out) and hands the page
 * its reply: `ok` takes the `response_msg` of a success, `failed` that of any
 * other code, where a page raises its error toast; a page that shows nothing
 * then leaves `failed` out. A call that the shell refuses ends here: nothing
 * on the page changes and no toast is shown, as a refusal only ever comes
 * from a page sending what no command takes.
 */
export function runCommand<T = unknown>(
  cmd: string,
  args: Args,
  ok: (msg: T) => void,
  failed?: (msg: unknown) => void,
): Promise<void> {
  return invoke<string>(cmd, withoutAbsent(args)).then(
    (text) => {
      const reply = JSON.parse(text) as BaseResponse<T>;
      if (reply.response_code === 0) ok(reply.response_msg);
      else failed?.(reply.response_msg);
    },
    () => {},
  );
}

/** A field is empty when never typed into or holding the empty text; blanks count as text. */
export function isEmpty(text: string | undefined | null): boolean {
  return text === undefined || text === null || text === "";
}
