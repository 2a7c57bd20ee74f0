import { z } from "zod/mini";
import { orElse } from "@/data/rows";
import type { OperatorRole } from "@/data/domain";

// Roles this front end does not know yet stay readable.
const roleSchema = z.string() as z.ZodMiniType<OperatorRole | (string & {})>;

// A `PosOperator` row as the screens read it.
export const posOperatorSchema = z.object({
  id: z.number(),
  business_id: z.number(),
  name: z.string(),
  role: roleSchema,
  created_at: z.string(),
  // The backend user behind the operator, where the business links one.
  user_id: orElse(z.string(), null),
});
export type PosOperator = z.output<typeof posOperatorSchema>;

// The PIN sign-in's answer: the operator and the token the terminal speaks for them with.
export const operatorLoginResultSchema = z.object({
  operator: z.object({ id: z.number(), name: z.string(), role: roleSchema }),
  token: z.string().check(z.minLength(1)),
});
export type OperatorLoginResult = z.infer<typeof operatorLoginResultSchema>;
