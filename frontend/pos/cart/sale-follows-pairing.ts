// A terminal's sale goes with its pairing: when the pairing is removed (unpairing, or the
// watchdog finding the terminal gone) and when a new one is made, the terminal now paired here
// must find neither the old cart, nor its paused orders, nor its sold or sent charge.
//
// The cart store loads with the sales screen, long after a pairing may have changed, so the
// rule is kept from start-up by this small module instead: it drops the stored sale itself,
// and the cart store, once loaded, empties what it holds through `onSaleDropped`. Reading the
// pairing at start changes nothing: a settings file that could not be read must not cost the
// cart.
import { useTerminalStore } from "@/data/stores/terminal-store";

export const CART_STORAGE_KEY = "supermercado-pos-store";

const loadedSales = new Set<() => void>();

/** Called by the loaded cart store: `empty` forgets the sale it holds in memory. */
export function onSaleDropped(empty: () => void): () => void {
  loadedSales.add(empty);
  return () => {
    loadedSales.delete(empty);
  };
}

/** Keeps the sale with its pairing for as long as the returned function is not called. */
export function keepSaleWithItsPairing(): () => void {
  return useTerminalStore.subscribe((terminal, previous) => {
    const pairingChanged = terminal.isPaired !== previous.isPaired;
    if (!pairingChanged || terminal.isInitializing || previous.isInitializing) return;
    localStorage.removeItem(CART_STORAGE_KEY);
    loadedSales.forEach((empty) => empty());
  });
}
