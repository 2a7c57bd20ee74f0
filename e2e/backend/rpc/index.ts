import { catalogFunctions } from "./catalog";
import { inventoryFunctions } from "./inventory";
import { orderFunctions } from "./orders";
import type { RpcFunction } from "./registry";
import { reportFunctions } from "./reports";
import { shiftFunctions } from "./shifts";
import { terminalFunctions } from "./terminal";

/** Every backend function the front end calls, by name. */
export const functions: Record<string, RpcFunction> = {
  ...catalogFunctions,
  ...inventoryFunctions,
  ...orderFunctions,
  ...reportFunctions,
  ...shiftFunctions,
  ...terminalFunctions,
};
