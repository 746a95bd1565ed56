// Page side of the bridge to the native shell.
//
// The shell injects `window.__BRENVALE_IPC__` before any page script runs. A
// call posts {cmd, callback, error, ...args}; the shell answers by calling the
// page function "_<callback>" with the value or "_<error>" with the rejection
// text. Whichever runs first removes both. A rejection reaches the page as an
// Error whose message is that text.

export interface CallMessage {
  cmd: string;
  callback: number;
  error: number;
  [key: string]: unknown;
}

declare global {
  interface Window {
    __BRENVALE_IPC__?: (message: CallMessage) => void;
  }
}

/** Key that routes a call to one of the shell's own services. */
export const SERVICE_KEY = "__service";
/** The shell's file-open dialog service and its one operation. */
export const DIALOG_SERVICE = "dialog";
export const DIALOG_OPEN = "open";
/** Scheme under which the shell serves a file that the dialog returned. */
export const LOCAL_FILE_BASE = "brenvale-file://localhost/";

type PageFunctions = Record<string, ((value: unknown) => void) | undefined>;

function pageFunctions(): PageFunctions {
  return window as unknown as PageFunctions;
}

function randomId(): number {
  const ids = new Uint32Array(1);
  crypto.getRandomValues(ids);
  return ids[0];
}

function freshId(): number {
  const fns = pageFunctions();
  let id = randomId();
  while (fns[`_${id}`] !== undefined) id = randomId();
  return id;
}

function register(onSettle: (value: unknown) => void): number {
  const id = freshId();
  // Reserve the name at once so that the second id of a call cannot collide.
  pageFunctions()[`_${id}`] = onSettle;
  return id;
}

function sendMessage(name: string, fields: Record<string, unknown>): Promise<unknown> {
  return new Promise((resolve, reject) => {
    const fns = pageFunctions();
    let callback = 0;
    let error = 0;
    const forget = () => {
      delete fns[`_${callback}`];
      delete fns[`_${error}`];
    };
    callback = register((value) => {
      forget();
      resolve(value);
    });
    error = register((reason) => {
      forget();
      reject(new Error(reason as string));
    });
    const post = window.__BRENVALE_IPC__;
    if (typeof post !== "function") {
      forget();
      reject(new Error("native bridge is not available"));
      return;
    }
    post({ ...fields, cmd: name, callback, error });
  });
}

/**
 * Calls a native command. Resolves with the value the shell sends (for the
 * tool commands: the BaseResponse JSON text) and rejects with an Error that
 * carries the shell's refusal text.
 */
export function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  return sendMessage(cmd, args) as Promise<T>;
}

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  multiple?: boolean;
  filters?: DialogFilter[];
}

/**
 * Opens the native file-open dialog. Gives null when the user cancels, one
 * path when `multiple` is false, and a list of paths when it is true.
 */
export function openFileDialog(options: OpenDialogOptions & { multiple: true }): Promise<string[] | null>;
export function openFileDialog(options?: OpenDialogOptions & { multiple?: false }): Promise<string | null>;
export function openFileDialog(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return sendMessage(DIALOG_OPEN, {
    [SERVICE_KEY]: DIALOG_SERVICE,
    multiple: options.multiple ?? false,
    filters: options.filters ?? [],
  }) as Promise<string | string[] | null>;
}

/** URL under which the web view shows a local file that the dialog returned. */
export function localFileUrl(path: string): string {
  return LOCAL_FILE_BASE + encodeURIComponent(path);
}

/** Opens a link outside the window; the shell hands new windows to the desktop. */
export function openLink(url: string): void {
  window.open(url, "_blank", "noopener");
}
