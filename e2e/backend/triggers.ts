import type { Database } from "./dialect/database";
import type { WriteAction } from "./dialect/rest";
import type { Row } from "./dialect/schema";
import { onAuditItemWritten } from "./rpc/inventory";
import { onPrintJobWritten } from "./rpc/orders";
import { refreshExpectedCash } from "./rpc/shifts";

/** The server's follow-ups of plain table writes, run inside the write's transaction. */
export function afterWrite(db: Database): (table: string, action: WriteAction, row: Row) => void {
  return (table, action, row) => {
    if (table === "OrderPrintJob" && action !== "delete") onPrintJobWritten(db, row);
    if (table === "PosCashMovement") refreshExpectedCash(db, Number(row.shift_id));
    if (table === "StockAuditItem" && action !== "delete") onAuditItemWritten(db, row);
  };
}
