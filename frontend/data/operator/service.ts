import type { BackendClient } from "@/data/client";
import { edgeFunctionErrorMessage } from "@/data/edge-function";
import { unwrap, rowOf, rowsOf } from "@/data/rows";
import {
  operatorLoginResultSchema,
  posOperatorSchema,
  type OperatorLoginResult,
  type PosOperator,
} from "./types";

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
  return rowsOf(posOperatorSchema, data);
}

export async function getOperatorById(
  client: BackendClient,
  operatorId: number,
): Promise<PosOperator> {
  return rowOf(
    posOperatorSchema,
    unwrap(await client.from("PosOperator").select(OPERATOR_COLUMNS).eq("id", operatorId).single()),
  );
}

// Signs an operator in with their PIN; fails with the text to show.
export async function loginOperator(
  client: BackendClient,
  pin: string,
): Promise<OperatorLoginResult> {
  return rowOf(
    operatorLoginResultSchema,
    await edgeFunctionErrorMessage(
      await client.functions.invoke("login-operator", { body: { pin } }),
    ),
  );
}
