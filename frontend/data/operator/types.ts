import type { OperatorRole } from "@/data/domain";

// A `PosOperator` row as the screens read it.
export interface PosOperator {
  id: number;
  business_id: number;
  name: string;
  role: OperatorRole | (string & {});
  created_at: string;
  user_id: string | null;
}
