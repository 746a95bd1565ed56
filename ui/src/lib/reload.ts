/** Loads the whole document again, so the frame starts afresh. */
export function reloadDocument(): void {
  window.location.reload();
}
