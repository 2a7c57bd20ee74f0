// How the inventory's history reads its audits and transactions, each with its parts: the
// activity and the look-ups of lost writes read them alike.
export const AUDIT_ACTIVITY_SELECT = `*,
  assigned_operator:PosOperator(id, name),
  created_by_user:SafeUserProfiles(id, full_name),
  items:StockAuditItem(audit_id, item_id, expected_qty, counted_qty, variance,
    item:Item!inner(id, name, base_unit)),
  transaction:StockTransaction(id, note, operator:PosOperator(id, name),
    user:SafeUserProfiles(id, full_name))`;

export const TRANSACTION_ACTIVITY_SELECT = `*,
  movements:StockMovement(id, quantity, item_id, transaction_id,
    item:Item!inner(id, name, base_unit)),
  operator:PosOperator(id, name),
  user:SafeUserProfiles(id, full_name)`;
