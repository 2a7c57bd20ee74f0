// The order's table and price list pickers. Each shows only once its list has arrived (and,
// for tables, with the restaurant module on), so neither is on the sales screen's first paint.
import { supabase } from "@/data/client";
import { usePriceLists } from "@/data/catalog/hooks";
import { useBusinessModules } from "@/data/plugins/hooks";
import { useRestaurantTables } from "@/data/restaurant/hooks";
import {
  Select,
  SelectContent,
  SelectGroup,
  SelectItem,
  SelectLabel,
  SelectTrigger,
  SelectValue,
} from "@/ui/select";
import type { PosCheckout } from "../use-pos-checkout";

interface SelectorProps {
  checkout: PosCheckout;
  businessId: number;
}

const NO_LIST = "base";
const NO_TABLE = "none";

export function TableSelector({ checkout, businessId }: SelectorProps) {
  const { store } = checkout.state;
  const modules = useBusinessModules(supabase, businessId);
  const tablesActive = (modules.data ?? []).some(
    (module) => module.plugin_code === "TABLE_MANAGEMENT" && module.is_active,
  );
  const tables = useRestaurantTables(supabase, tablesActive ? businessId : null);
  if (!tablesActive || (tables.data ?? []).length === 0) return null;
  return (
    <Select
      value={store.selectedTableId === null ? NO_TABLE : String(store.selectedTableId)}
      onValueChange={(value) => {
        const tableId = value === NO_TABLE ? null : Number(value);
        store.setSelectedTableId(tableId);
        store.setSelectedTableDiners(tableId === null ? null : 1);
      }}
    >
      <SelectTrigger className="w-full" aria-label="Mesa">
        <SelectValue placeholder="Seleccionar Mesa (Opcional)" />
      </SelectTrigger>
      <SelectContent>
        <SelectGroup>
          <SelectLabel>Mesas Disponibles</SelectLabel>
          <SelectItem value={NO_TABLE}>Sin mesa</SelectItem>
          {(tables.data ?? []).map((table) => (
            <SelectItem
              key={table.id}
              value={String(table.id)}
              disabled={table.active_order !== null && table.active_order.order_id !== -1}
            >
              {table.active_order ? `${table.name} (Ocupada)` : table.name}
            </SelectItem>
          ))}
        </SelectGroup>
      </SelectContent>
    </Select>
  );
}

export function PriceListSelector({ checkout, businessId }: SelectorProps) {
  const { store } = checkout.state;
  const lists = usePriceLists(supabase, businessId);
  if ((lists.data ?? []).length === 0) return null;
  return (
    <Select
      value={store.selectedPriceListId === null ? NO_LIST : String(store.selectedPriceListId)}
      onValueChange={(value) =>
        store.setSelectedPriceListId(value === NO_LIST ? null : Number(value))
      }
    >
      <SelectTrigger className="w-full" aria-label="Lista de precios">
        <SelectValue placeholder="Seleccionar Lista de Precios" />
      </SelectTrigger>
      <SelectContent>
        <SelectGroup>
          <SelectLabel> Lista de Precios</SelectLabel>
          <SelectItem value={NO_LIST}>Precio Base (Defecto)</SelectItem>
          {(lists.data ?? []).map((list) => (
            <SelectItem key={list.id} value={String(list.id)}>
              {list.name}
            </SelectItem>
          ))}
        </SelectGroup>
      </SelectContent>
    </Select>
  );
}
