// A typical sale for the layout tests: a plain line, a weighed line, a burger with options
// and a note, a combo with its parts; a discount, a cash payment in pesos and one in
// dollars with change, and accented names throughout.
import { BaseUnit, calculateLineTotal } from "@/data/domain";
import type { KitchenTicketData } from "./kitchen-ticket";
import type { ReceiptData, ReceiptItem } from "./receipt";

export const typicalItems: ReceiptItem[] = [
  { id: 11, quantity: 2, name: "Coca Cola 2.25L Retornable", total_amount: 300000 },
  {
    id: 12,
    quantity: 250,
    name: "Jamón Crudo Serrano",
    total_amount: calculateLineTotal(1000000, 250, BaseUnit.GRAM),
  },
  {
    id: 13,
    quantity: 1,
    name: "Hamburguesa Completa",
    total_amount: 450000,
    modifiers: ["Punto: Jugoso", "Extra: Queso cheddar doble"],
    note: "Sin cebolla",
  },
  {
    id: 14,
    quantity: 1,
    name: "Combo Familiar",
    total_amount: 900000,
    components: [
      { quantity: 2, name: "Empanada de carne" },
      { quantity: 1, name: "Gaseosa 1.5L" },
    ],
  },
];

export const typicalReceipt: ReceiptData = {
  id: 1234,
  customer: { full_name: "José Núñez" },
  business: { name: "Almacén Peña" },
  items: typicalItems,
  subtotal_amount: 1900000,
  discount_total: 190000,
  surcharge_total: 0,
  total_amount: 1710000,
  customer_note: "Entregar en mostrador",
  payments: [
    { method: "CASH", amount: 1000000, currency: "ARS", exchange_rate: 1 },
    { method: "CASH", amount: 500, currency: "USD", exchange_rate: 1500 },
  ],
  amount_tendered: 1750000,
  change: 40000,
  operator: "María",
};

export const typicalKitchenTicket: KitchenTicketData = {
  id: 1234,
  orderType: "LOCAL",
  customerName: "José Núñez",
  createdAt: "2026-03-14T18:05:09Z",
  generalNote: "Mesa del fondo, traer todo junto",
  items: typicalItems,
};
