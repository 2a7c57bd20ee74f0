// The sale in progress at this terminal, persisted in the web view's local storage so a
// restart brings back the cart, its client data, the paused orders, an order being edited and
// a charge that was recorded or whose answer is still owed.
import { create } from "zustand";
import { createJSONStorage, persist } from "zustand/middleware";
import type { OrderNumber } from "@/data/domain";
import type { CheckoutAttempt, DecidedSale } from "../checkout/checkout-attempt";
import type { CompletedOrder } from "../checkout/completed-order";
import { repriceLines } from "./lines";
import { CART_STORAGE_KEY, onSaleDropped } from "./sale-follows-pairing";
import { readStoredSale } from "./stored-sale";
import type {
  Cart,
  CustomPayment,
  EditedOrder,
  PaymentMode,
  PendingOrder,
  PriceAdjustment,
  SaleAttempt,
} from "./types";

export const CART_STORE_VERSION = 2;
export const UNNAMED_CLIENT = "Cliente sin nombre";
const FINAL_CONSUMER = "Consumidor Final";

export interface CartData {
  cart: Cart;
  clientName: string;
  customerNote: string;
  paymentMethod: PaymentMode;
  selectedPriceListId: number | null;
  customPayments: CustomPayment[];
  adjustment: PriceAdjustment | null;
  pendingOrders: PendingOrder[];
  selectedTableId: number | null;
  selectedTableDiners: number | null;
  editingOrderId: number | null;
  editingOrderLocalId: OrderNumber | null;
  editingOrderPreviousData: EditedOrder | null;
  // The order this cart was charged as. While it is set the cart is sold: the success screen
  // shows it until "Nueva Orden", and the cart can never be charged again.
  completedOrder: CompletedOrder | null;
  // A charge sent and not yet answered, or whose answer was lost: until it is settled the cart
  // cannot be charged again, nor be replaced.
  checkoutAttempt: CheckoutAttempt | null;
  // The sale's last send: every later send of the sale, changed or not, carries its id, until
  // the sale is sold or emptied.
  saleAttempt: SaleAttempt | null;
  // The charges whose outcome the cashier decided by hand, with the send each was about, by
  // attempt id (the latest decision counts): each is looked up until the backend answers, and
  // what it holds is told, after a reload or a restart too. They outlive the sale.
  decidedSales: DecidedSale[];
}

export interface EditingOrderInput {
  orderId: number;
  localId: OrderNumber;
  order: EditedOrder;
  clientName: string;
  customerNote: string;
  tableId: number | null;
  diners: number | null;
}

export interface CartStore extends CartData {
  setCart(next: Cart | ((current: Cart) => Cart)): void;
  setClientName(value: string): void;
  setCustomerNote(value: string): void;
  setPaymentMethod(value: PaymentMode): void;
  setCustomPayments(value: CustomPayment[]): void;
  setAdjustment(value: PriceAdjustment | null): void;
  setSelectedTableId(value: number | null): void;
  setSelectedTableDiners(value: number | null): void;
  setSelectedPriceListId(value: number | null): void;
  clearCart(): void;
  addPendingOrder(order: PendingOrder): void;
  removePendingOrder(id: string): void;
  resumePendingOrder(order: PendingOrder): void;
  setEditingOrder(input: EditingOrderInput): void;
  setCheckoutAttempt(attempt: CheckoutAttempt | null): void;
  recordSale(order: CompletedOrder): void;
  keepDecision(decided: DecidedSale): void;
  dropDecision(attemptId: string): void;
  // What the cashier is told once about a damaged stored sale; never stored.
  storedSaleNotice: string | null;
  dismissStoredSaleNotice(): void;
}

type SaleData = Omit<CartData, "pendingOrders" | "decidedSales">;

function emptySale(): SaleData {
  return {
    cart: {},
    clientName: "",
    customerNote: "",
    paymentMethod: "CASH",
    selectedPriceListId: null,
    customPayments: [],
    adjustment: null,
    selectedTableId: null,
    selectedTableDiners: null,
    editingOrderId: null,
    editingOrderLocalId: null,
    editingOrderPreviousData: null,
    completedOrder: null,
    checkoutAttempt: null,
    saleAttempt: null,
  };
}

// Versions 0 and 1 stored lines whose keys and prices this version reads differently: their
// lines, adjustment and paused orders are dropped; the rest is kept.
export function migrateCartState(stored: unknown, version: number): Partial<CartData> {
  const state = (typeof stored === "object" && stored !== null ? stored : {}) as Partial<CartData>;
  if (version === 0 || version === 1) {
    return { ...state, cart: {}, adjustment: null, pendingOrders: [] };
  }
  return state;
}

export const useCartStore = create<CartStore>()(
  persist(
    (set) => ({
      ...emptySale(),
      pendingOrders: [],
      decidedSales: [],
      setCart: (next) =>
        set((state) => ({ cart: typeof next === "function" ? next(state.cart) : next })),
      setClientName: (clientName) => set({ clientName }),
      setCustomerNote: (customerNote) => set({ customerNote }),
      setPaymentMethod: (paymentMethod) => set({ paymentMethod }),
      setCustomPayments: (customPayments) => set({ customPayments }),
      setAdjustment: (adjustment) => set({ adjustment }),
      setSelectedTableId: (selectedTableId) => set({ selectedTableId }),
      setSelectedTableDiners: (selectedTableDiners) => set({ selectedTableDiners }),
      setSelectedPriceListId: (selectedPriceListId) =>
        set((state) => ({
          selectedPriceListId,
          cart: repriceLines(state.cart, selectedPriceListId),
        })),
      // A sold sale whose order lacked lines of the cart hands them on: the next sale starts
      // with them.
      clearCart: () =>
        set((state) => ({
          ...emptySale(),
          cart: Object.fromEntries(
            (state.completedOrder?.nextSale ?? []).map((line) => [line.cartKey, line]),
          ),
        })),
      addPendingOrder: (order) =>
        set((state) => ({ pendingOrders: [order, ...state.pendingOrders] })),
      removePendingOrder: (id) =>
        set((state) => ({ pendingOrders: state.pendingOrders.filter((order) => order.id !== id) })),
      resumePendingOrder: (order) =>
        set((state) => ({
          ...emptySale(),
          cart: order.cart,
          clientName: order.clientName === UNNAMED_CLIENT ? "" : order.clientName,
          customerNote: order.customerNote || "",
          adjustment: order.adjustment ?? null,
          saleAttempt: order.saleAttempt ?? null,
          pendingOrders: state.pendingOrders.filter((pending) => pending.id !== order.id),
        })),
      setEditingOrder: ({ orderId, localId, order, clientName, customerNote, tableId, diners }) =>
        set({
          ...emptySale(),
          editingOrderId: orderId,
          editingOrderLocalId: localId,
          editingOrderPreviousData: order,
          clientName:
            clientName === UNNAMED_CLIENT || clientName === FINAL_CONSUMER ? "" : clientName,
          customerNote,
          selectedTableId: tableId,
          selectedTableDiners: diners,
        }),
      setCheckoutAttempt: (checkoutAttempt) =>
        set((state) => ({
          checkoutAttempt,
          saleAttempt: checkoutAttempt
            ? {
                id: checkoutAttempt.id,
                payload: checkoutAttempt.payload,
                otherCarts: checkoutAttempt.otherCarts,
                heldPaymentIds: checkoutAttempt.heldPaymentIds,
              }
            : state.saleAttempt,
        })),
      recordSale: (completedOrder) => set({ completedOrder, checkoutAttempt: null }),
      keepDecision: (decided) =>
        set((state) => ({
          decidedSales: [
            ...state.decidedSales.filter(({ attempt }) => attempt.id !== decided.attempt.id),
            decided,
          ],
        })),
      dropDecision: (attemptId) =>
        set((state) => ({
          decidedSales: state.decidedSales.filter(({ attempt }) => attempt.id !== attemptId),
        })),
      storedSaleNotice: null,
      dismissStoredSaleNotice: () => set({ storedSaleNotice: null }),
    }),
    {
      name: CART_STORAGE_KEY,
      version: CART_STORE_VERSION,
      storage: createJSONStorage(() => localStorage),
      partialize: ({ storedSaleNotice: _notice, ...sale }) => sale,
      migrate: (stored, version) => migrateCartState(stored, version) as CartStore,
      merge: (stored, current) => {
        const { state, notice } = readStoredSale(stored);
        return { ...current, ...state, storedSaleNotice: notice };
      },
    },
  ),
);

// The pairing changed (sale-follows-pairing.ts has dropped the stored sale): what this store
// holds goes too, so it is not written back.
onSaleDropped(() => useCartStore.setState({ ...emptySale(), pendingOrders: [], decidedSales: [] }));

// Another screen (the plugins screen after a module is switched) asks for an empty cart; a
// charge whose outcome is unknown keeps it.
if (typeof window !== "undefined") {
  window.addEventListener("pos-clear-cart", () => {
    if (!useCartStore.getState().checkoutAttempt) useCartStore.getState().clearCart();
  });
}
