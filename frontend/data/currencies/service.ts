import type { BackendClient } from "@/data/client";
import type { SupportedCurrency } from "@/data/domain";
import { rowsOf } from "@/data/rows";
import { supportedCurrencySchema } from "./types";

// Every currency the backend accepts, all columns, in the backend's order.
export async function listSupportedCurrencies(client: BackendClient): Promise<SupportedCurrency[]> {
  const { data, error } = await client.from("SupportedCurrencies").select("*");
  if (error) throw error;
  return rowsOf(supportedCurrencySchema, data);
}
