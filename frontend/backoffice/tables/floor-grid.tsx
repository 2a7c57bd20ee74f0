// A zone's 6 × 11 grid: its tables by state when watched, every cell a button when edited.
import { Plus, X } from "lucide-react";
import type { RestaurantTableState } from "@/data/restaurant/types";
import { Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from "@/ui/tooltip";
import { mergeClassNames } from "@/ui/merge-class-names";
import { entryAt, floorColumns, floorRows, type TableLayoutEntry } from "./floor-layout";

const cells = Array.from({ length: floorRows * floorColumns }, (_, index) => ({
  row: Math.floor(index / floorColumns),
  column: index % floorColumns,
}));

function Grid({ children }: { children: React.ReactNode }) {
  return (
    <div
      className="grid aspect-[11/6] gap-1 rounded-lg border bg-muted/30 p-2"
      style={{ gridTemplateColumns: `repeat(${floorColumns}, minmax(0, 1fr))` }}
    >
      {children}
    </div>
  );
}

function FloorTableButton(props: { table: RestaurantTableState; onSelect: () => void }) {
  const occupied = props.table.active_order !== null;
  return (
    <Tooltip delayDuration={100}>
      <TooltipTrigger asChild>
        <button
          type="button"
          onClick={props.onSelect}
          className={mergeClassNames(
            "flex flex-col items-center justify-center rounded-md text-xs font-medium text-white",
            occupied ? "bg-red-500" : "bg-emerald-500",
          )}
        >
          <span>{props.table.name}</span>
          {props.table.active_order && <span>#{props.table.active_order.order_id}</span>}
        </button>
      </TooltipTrigger>
      <TooltipContent side="top">
        {props.table.name}:{" "}
        {occupied ? "Mesa ocupada." : "Mesa libre. No hay ninguna orden activa."}
      </TooltipContent>
    </Tooltip>
  );
}

export function WatchedGrid(props: {
  tables: readonly RestaurantTableState[];
  onSelect: (tableId: number) => void;
}) {
  return (
    <TooltipProvider>
      <Grid>
        {cells.map(({ row, column }) => {
          const table = entryAt(props.tables, row, column);
          return table ? (
            <FloorTableButton
              key={`${row}-${column}`}
              table={table}
              onSelect={() => props.onSelect(table.id)}
            />
          ) : (
            <div key={`${row}-${column}`} />
          );
        })}
      </Grid>
    </TooltipProvider>
  );
}

export function EditedGrid(props: {
  entries: readonly TableLayoutEntry[];
  onCell: (row: number, column: number) => void;
}) {
  return (
    <Grid>
      {cells.map(({ row, column }) => {
        const entry = entryAt(props.entries, row, column);
        return (
          <button
            key={`${row}-${column}`}
            type="button"
            aria-label={
              entry
                ? `Quitar ${entry.name}`
                : `Agregar mesa en fila ${row + 1}, columna ${column + 1}`
            }
            onClick={() => props.onCell(row, column)}
            className={mergeClassNames(
              "group flex items-center justify-center rounded-md border text-xs",
              entry
                ? "bg-primary text-primary-foreground"
                : "border-dashed text-muted-foreground/40",
            )}
          >
            {entry ? (
              <>
                <span className="group-hover:hidden">{entry.name}</span>
                <X className="hidden size-4 group-hover:block" />
              </>
            ) : (
              <Plus className="size-3" />
            )}
          </button>
        );
      })}
    </Grid>
  );
}
