import type { BackendClient } from "@/data/client";
import { edgeFunctionErrorMessage } from "@/data/edge-function";
import type { CurrentOperator } from "@/data/stores/operator-store";
import { unwrap, rowOf } from "@/data/rows";
import type { PosOperator } from "./types";

// Only the columns the screens read: an operator row also holds PIN material, which no
// other operator's terminal session has any business reading.
const OPERATOR_COLUMNS = "id, business_id, name, role, created_at, user_id";

export async function getOperators(
  client: BackendClient,
  businessId: number,
): Promise<PosOperator[]> {
  const data = unwrap(
    await client
      .from("PosOperator")
      .select(OPERATOR_COLUMNS)
      .eq("business_id", businessId)
      .order("created_at", { ascending: true }),
  );
  return (data ?? []) as PosOperator[];
}

export async function getOperatorById(
  client: BackendClient,
  operatorId: number,
): Promise<PosOperator> {
  return rowOf<PosOperator>(
    unwrap(await client.from("PosOperator").select(OPERATOR_COLUMNS).eq("id", operatorId).single()),
  );
}

export interface OperatorLoginResult {
  operator: CurrentOperator;
  token: string;
}

// Signs an operator in with their PIN; fails with the text to show.
export async function loginOperator(
  client: BackendClient,
  pin: string,
): Promise<OperatorLoginResult> {
  return edgeFunctionErrorMessage(
    await client.functions.invoke<OperatorLoginResult>("login-operator", { body: { pin } }),
  );
}
