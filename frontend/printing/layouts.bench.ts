// The front end's share of "Imprimir Ticket": building the typical receipt's job (wrapping,
// folding, formatting). The printer service's share is measured in the real window by
// e2e/window/receipt-print.bench.ts.
import { bench, describe } from "vitest";
import { buildKitchenTicketJob } from "./kitchen-ticket";
import { buildReceiptJob } from "./receipt";
import { typicalKitchenTicket, typicalReceipt } from "./ticket-fixtures";

describe("ticket layouts", () => {
  bench("typical receipt, 80 mm", () => {
    JSON.stringify(buildReceiptJob(typicalReceipt, "Caja", "80mm"));
  });
  bench("typical kitchen ticket, 58 mm", () => {
    JSON.stringify(buildKitchenTicketJob(typicalKitchenTicket, "Cocina", "58mm"));
  });
});
