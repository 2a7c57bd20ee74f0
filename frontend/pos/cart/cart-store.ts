// The sale in progress at this terminal, persisted in the web view's local storage so a
// restart brings back the cart, its client data, the paused orders and an order being edited.
import { create } from "zustand";
import { createJSONStorage, persist } from "zustand/middleware";
import { repriceLines } from "./lines";
import type {
  Cart,
  CustomPayment,
  EditedOrder,
  PaymentMode,
  PendingOrder,
  PriceAdjustment,
} from "./types";

export const CART_STORAGE_KEY = "supermercado-pos-store";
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
  editingOrderLocalId: number | null;
  editingOrderPreviousData: EditedOrder | null;
}

export interface EditingOrderInput {
  orderId: number;
  localId: number;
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
}

type SaleData = Omit<CartData, "pendingOrders">;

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
      clearCart: () => set(emptySale()),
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
    }),
    {
      name: CART_STORAGE_KEY,
      version: CART_STORE_VERSION,
      storage: createJSONStorage(() => localStorage),
      migrate: (stored, version) => migrateCartState(stored, version) as CartStore,
    },
  ),
);

// Another screen (the plugins screen after a module is switched) asks for an empty cart.
if (typeof window !== "undefined") {
  window.addEventListener("pos-clear-cart", () => useCartStore.getState().clearCart());
}
