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
 * rejects the promise; pages leave it uncaught so the action simply stops.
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

/** A field is empty when never typed into or holding the empty text; blanks count as text. */
export function isEmpty(text: string | undefined | null): boolean {
  return text === undefined || text === null || text === "";
}
