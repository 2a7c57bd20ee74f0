// The restaurant floor: the business's zones, each a grid of tables watched by state or
// edited cell by cell, and the history of the selected table.
import { Loader2, MapPin } from "lucide-react";
import { useState, type FormEvent } from "react";
import { toast } from "@/ui/toast";
import type { BackendClient } from "@/data/client";
import type { OrderDetail } from "@/data/orders/types";
import {
  useCreateRestaurantZone,
  useRestaurantTables,
  useRestaurantZones,
  useSaveZoneLayout,
} from "@/data/restaurant/hooks";
import type { RestaurantTableState } from "@/data/restaurant/types";
import { OrderDetailPanel } from "@/orders";
import { Button } from "@/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/ui/card";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/ui/dialog";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { combinedRead, LoadFailure } from "@/ui/query-state";
import { Tabs, TabsList, TabsTrigger } from "@/ui/tabs";
import { EditedGrid, WatchedGrid } from "./floor-grid";
import { entryAt, layoutOf, placeTable, removeTable, type TableLayoutEntry } from "./floor-layout";
import { TableHistoryPanel } from "./table-history-panel";

export interface FloorPlanViewProps {
  client: BackendClient;
  businessId: number;
  shiftId: number | null;
  onNavigateToPOS: (tableId: number) => void;
  onEditOrder?: (order: OrderDetail) => void;
}

function ZoneNameForm(props: {
  placeholder: string;
  submitText: string;
  creating: boolean;
  onCreate: (name: string) => Promise<boolean>;
  onCancel?: () => void;
}) {
  const [name, setName] = useState("");
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (await props.onCreate(name.trim())) setName("");
  };
  return (
    <form onSubmit={(event) => void submit(event)} className="space-y-3">
      <Label htmlFor="zone-name">Nombre de la Zona</Label>
      <Input
        id="zone-name"
        required
        placeholder={props.placeholder}
        value={name}
        onChange={(event) => setName(event.target.value)}
      />
      <DialogFooterOr inDialog={props.onCancel !== undefined}>
        {props.onCancel && (
          <Button type="button" variant="outline" onClick={props.onCancel}>
            Cancelar
          </Button>
        )}
        <Button type="submit" disabled={props.creating || name.trim() === ""}>
          {props.creating ? "Creando..." : props.submitText}
        </Button>
      </DialogFooterOr>
    </form>
  );
}

function DialogFooterOr(props: { inDialog: boolean; children: React.ReactNode }) {
  return props.inDialog ? <DialogFooter>{props.children}</DialogFooter> : <>{props.children}</>;
}

// The drawing of the zone being edited, rebuilt from its tables whenever they load again or
// another zone is chosen; unsaved changes survive a switch to watching and back.
function useLayout(tables: readonly RestaurantTableState[] | undefined, zoneId: number | null) {
  const [draft, setDraft] = useState<{
    tables: typeof tables;
    zoneId: number | null;
    entries: TableLayoutEntry[];
  }>({ tables, zoneId, entries: layoutOf(tables ?? [], zoneId ?? 0) });
  if (draft.tables !== tables || draft.zoneId !== zoneId) {
    const rebuilt = { tables, zoneId, entries: layoutOf(tables ?? [], zoneId ?? 0) };
    setDraft(rebuilt);
    return [
      rebuilt.entries,
      (entries: TableLayoutEntry[]) => setDraft({ ...rebuilt, entries }),
    ] as const;
  }
  return [draft.entries, (entries: TableLayoutEntry[]) => setDraft({ ...draft, entries })] as const;
}

export function FloorPlanView(props: FloorPlanViewProps) {
  const { client, businessId } = props;
  const zones = useRestaurantZones(client, businessId);
  const tables = useRestaurantTables(client, businessId);
  const createZone = useCreateRestaurantZone(client);
  const saveLayout = useSaveZoneLayout(client);
  const [pickedZoneId, setPickedZoneId] = useState<number | null>(null);
  const [editing, setEditing] = useState(false);
  const [newZoneOpen, setNewZoneOpen] = useState(false);
  const [selectedTableId, setSelectedTableId] = useState<number | null>(null);
  const [openOrderId, setOpenOrderId] = useState<number | null>(null);
  const [occupiedRemoval, setOccupiedRemoval] = useState<{
    row: number;
    column: number;
    table: RestaurantTableState;
  } | null>(null);

  const zoneList = zones.data ?? [];
  const zoneId = pickedZoneId ?? zoneList[0]?.id ?? null;
  const zoneTables = (tables.data ?? []).filter((table) => table.zone_id === zoneId);
  const [entries, setEntries] = useLayout(tables.data, zoneId);

  if (zones.isPending || tables.isPending)
    return (
      <div className="flex items-center justify-center gap-2 p-8 text-muted-foreground">
        <Loader2 className="size-4 animate-spin" />
        Cargando salón...
      </div>
    );
  // A plan that could not be read is not an empty one: the first-zone card would invite a
  // zone that already exists.
  const floor = combinedRead(zones, tables);
  if (floor.isError) return <LoadFailure message="No se pudo cargar el salón." read={floor} />;

  const create = async (name: string) => {
    try {
      const zone = await createZone.mutateAsync({ businessId, name });
      setPickedZoneId(zone.id);
      setNewZoneOpen(false);
      toast.success("Zona creada con éxito.");
      return true;
    } catch {
      toast.error("Error al crear la zona.");
      return false;
    }
  };

  if (zoneList.length === 0)
    return (
      <Card className="mx-auto max-w-md">
        <CardHeader>
          <MapPin className="size-8 text-primary" />
          <CardTitle>Configura tus Zonas</CardTitle>
          <CardDescription>
            Para comenzar a gestionar mesas, primero debes crear al menos una zona (ej. Salón
            Principal, Terraza, Vereda).
          </CardDescription>
        </CardHeader>
        <CardContent>
          <ZoneNameForm
            placeholder="Ej. Salón Principal"
            submitText="Crear Zona"
            creating={createZone.isPending}
            onCreate={create}
          />
        </CardContent>
      </Card>
    );

  const onCell = (row: number, column: number) => {
    if (zoneId === null) return;
    const entry = entryAt(entries, row, column);
    if (!entry) {
      setEntries(placeTable(entries, row, column, businessId, zoneId));
      return;
    }
    const table = zoneTables.find((candidate) => candidate.name === entry.name);
    if (table?.active_order) setOccupiedRemoval({ row, column, table });
    else setEntries(removeTable(entries, row, column));
  };

  const save = async () => {
    if (zoneId === null) return;
    try {
      await saveLayout.mutateAsync({ businessId, zoneId, tables: entries });
      setEditing(false);
      toast.success("Plano de mesas guardado con éxito.");
    } catch (failure) {
      console.error(failure);
      toast.error("Error al guardar el plano de mesas.");
    }
  };

  return (
    <div className="space-y-4">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <Tabs
          value={zoneId === null ? undefined : String(zoneId)}
          onValueChange={(value) => setPickedZoneId(Number(value))}
        >
          <TabsList>
            {zoneList.map((zone) => (
              <TabsTrigger key={zone.id} value={String(zone.id)}>
                <MapPin />
                {zone.name}
              </TabsTrigger>
            ))}
          </TabsList>
        </Tabs>
        <div className="flex gap-2">
          <Button variant="outline" onClick={() => setNewZoneOpen(true)}>
            Nueva Zona
          </Button>
          <Button variant={editing ? "default" : "outline"} onClick={() => setEditing(!editing)}>
            {editing ? "Ver Distribución" : "Editar Distribución"}
          </Button>
        </div>
      </div>

      <div className="grid gap-4 lg:grid-cols-3">
        <div className="space-y-3 lg:col-span-2">
          {editing ? (
            <>
              <EditedGrid entries={entries} onCell={onCell} />
              <Button disabled={saveLayout.isPending} onClick={() => void save()}>
                Guardar Plano
              </Button>
            </>
          ) : zoneTables.length === 0 ? (
            <Card>
              <CardContent className="space-y-3 p-8 text-center">
                <p className="text-muted-foreground">
                  No hay mesas registradas en esta zona. Configura la distribución del salón para
                  empezar.
                </p>
                <Button onClick={() => setEditing(true)}>Configurar Plano</Button>
              </CardContent>
            </Card>
          ) : (
            <WatchedGrid tables={zoneTables} onSelect={setSelectedTableId} />
          )}
        </div>
        <TableHistoryPanel
          client={client}
          tableId={selectedTableId}
          tables={tables.data ?? []}
          onNewOrder={props.onNavigateToPOS}
          onOpenOrder={setOpenOrderId}
        />
      </div>

      <Dialog open={newZoneOpen} onOpenChange={setNewZoneOpen}>
        <DialogContent>
          <DialogHeader>
            <DialogTitle>Nueva Zona</DialogTitle>
          </DialogHeader>
          <ZoneNameForm
            placeholder="Ej. Terraza"
            submitText="Crear"
            creating={createZone.isPending}
            onCreate={create}
            onCancel={() => setNewZoneOpen(false)}
          />
        </DialogContent>
      </Dialog>

      <Dialog open={occupiedRemoval !== null} onOpenChange={() => setOccupiedRemoval(null)}>
        <DialogContent>
          <DialogHeader>
            <DialogTitle>Mesa con orden abierta</DialogTitle>
            <DialogDescription>
              {occupiedRemoval &&
                `${occupiedRemoval.table.name} tiene la orden #${occupiedRemoval.table.active_order?.order_id} abierta. ¿Quitarla del plano de todos modos?`}
            </DialogDescription>
          </DialogHeader>
          <DialogFooter>
            <Button variant="outline" onClick={() => setOccupiedRemoval(null)}>
              Cancelar
            </Button>
            <Button
              variant="destructive"
              onClick={() => {
                if (occupiedRemoval)
                  setEntries(removeTable(entries, occupiedRemoval.row, occupiedRemoval.column));
                setOccupiedRemoval(null);
              }}
            >
              Quitar mesa
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <OrderDetailPanel
        client={client}
        orderId={openOrderId}
        shiftId={props.shiftId}
        onEditOrder={props.onEditOrder}
        onClose={() => {
          setOpenOrderId(null);
          void tables.refetch();
        }}
      />
    </div>
  );
}
