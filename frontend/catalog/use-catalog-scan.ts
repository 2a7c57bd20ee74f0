// A code scanned on the catalog screen opens the editor: on the business's active item with
// that code, on a new item prefilled from the global catalog, or on a new item with the code.
import { toast } from "@/ui/toast";
import type { BackendClient } from "@/data/client";
import { findActiveItemByBarcode, searchBarcode } from "@/data/catalog/service";
import type { AdminItem, ItemCategory } from "@/data/catalog/types";
import { useBarcodeScanner } from "@/ui/use-barcode-scanner";
import type { EditableItem } from "./item-editor/item-form";

const LOOKUP_FAILED = "Error al buscar el código de barras";

interface ScanTargets {
  client: BackendClient;
  businessId: number;
  categories: readonly ItemCategory[];
  onLocalItem: (item: AdminItem) => void;
  onNewItem: (item: EditableItem) => void;
}

function newItem(categories: readonly ItemCategory[], fields: Partial<EditableItem>) {
  return {
    id: null,
    name: "",
    barcode: null,
    price: 0,
    cost_price: 0,
    base_unit: "UNIT",
    global_item_id: null,
    category_id: categories.at(0)?.id ?? null,
    kind_id: 1,
    enabled: true,
    shop_items: undefined,
    ...fields,
  } satisfies EditableItem;
}

export async function handleCatalogScan(code: string, targets: ScanTargets): Promise<void> {
  const { client, businessId, categories } = targets;
  console.log("Master catalog barcode scanned:", code);
  try {
    let local: AdminItem | null;
    try {
      local = await findActiveItemByBarcode(client, { businessId, barcode: code });
    } catch (error) {
      console.error("Error searching local barcode:", error);
      toast.error(LOOKUP_FAILED);
      return;
    }
    if (local) {
      targets.onLocalItem(local);
      toast.success(`Artículo local encontrado: ${local.name}`);
      return;
    }

    let found;
    try {
      found = await searchBarcode(client, { barcode: code, businessId, shopId: 0 });
    } catch (error) {
      console.error("Error searching global barcode:", error);
      toast.error(LOOKUP_FAILED);
      return;
    }
    if (found?.is_global) {
      targets.onNewItem(
        newItem(categories, {
          name: found.name,
          barcode: code,
          // Without a suggested price the editor asks for one instead of offering 0.
          price: found.price,
          base_unit: found.base_unit,
          global_item_id: found.global_item_id,
        }),
      );
      toast.success(`Producto global encontrado: ${found.name}`);
      return;
    }
    targets.onNewItem(newItem(categories, { barcode: code }));
    toast.info(`Nuevo código de barras detectado: ${code}`);
  } catch (error) {
    console.error("Error in onScan:", error);
    toast.error("Ocurrió un error al procesar el código");
  }
}

export function useCatalogScan(targets: ScanTargets & { enabled: boolean }) {
  useBarcodeScanner({
    enabled: targets.enabled,
    onScan: (code) => void handleCatalogScan(code, targets),
  });
}
