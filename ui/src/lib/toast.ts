import { useSyncExternalStore } from "react";
import type { ToastVariant } from "@/components/ui/toast";

// At most one toast: a new one replaces the one shown at once.

export const TOAST_DURATION_MS = 5000;

export interface ToastItem {
  id: number;
  variant: ToastVariant;
  title?: string;
  description?: string;
  open: boolean;
}

export interface ToastInput {
  variant?: ToastVariant;
  title?: string;
  description?: string;
}

let toasts: ToastItem[] = [];
let nextId = 1;
const listeners = new Set<() => void>();

function publish(next: ToastItem[]): void {
  toasts = next;
  listeners.forEach((l) => l());
}

export function toast(input: ToastInput): number {
  const id = nextId++;
  publish([{ id, variant: input.variant ?? "default", title: input.title, description: input.description, open: true }]);
  return id;
}

/** Closes a toast; it stays in the list, closed, so that its exit animation can run. */
export function dismissToast(id: number): void {
  publish(toasts.map((t) => (t.id === id ? { ...t, open: false } : t)));
}

export function useToasts(): ToastItem[] {
  return useSyncExternalStore(
    (l) => {
      listeners.add(l);
      return () => listeners.delete(l);
    },
    () => toasts,
  );
}

/** For tests: drop every toast. */
export function clearToastsForTests(): void {
  publish([]);
}
