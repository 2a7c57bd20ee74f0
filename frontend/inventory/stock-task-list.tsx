import { CalendarIcon, CircleUserIcon, UsersIcon } from "lucide-react";
import type { PendingStockTask } from "@/data/inventory/types";
import { Badge } from "@/ui/badge";
import { Button } from "@/ui/button";
import { Card, CardContent, CardFooter, CardHeader, CardTitle } from "@/ui/card";
import { QueryState, type ReadState } from "@/ui/query-state";
import { Skeleton } from "@/ui/skeleton";

export const isOwnTask = (task: PendingStockTask, operatorId: number | null) =>
  task.assigned_to !== null && task.assigned_to === operatorId;

export const isResumable = (task: PendingStockTask, operatorId: number | null) =>
  isOwnTask(task, operatorId) && task.status === "IN_PROGRESS";

export interface StockTaskCardProps {
  task: PendingStockTask;
  onExecute: (task: PendingStockTask) => void;
  operatorId: number | null;
}

export function StockTaskCard({ task, onExecute, operatorId }: StockTaskCardProps) {
  const own = isOwnTask(task, operatorId);
  return (
    <Card data-testid="task-card">
      <CardHeader className="space-y-2">
        <div className="flex items-start justify-between gap-2">
          <CardTitle className="text-base">Control de Stock #{task.id}</CardTitle>
          {own ? (
            <Badge className="gap-1 bg-emerald-100 text-emerald-800">
              <CircleUserIcon className="size-3" />
              Tu tarea
            </Badge>
          ) : (
            <Badge className="gap-1 bg-blue-100 text-blue-800">
              <UsersIcon className="size-3" />
              Disponible
            </Badge>
          )}
        </div>
        <p className="flex items-center gap-1 text-xs text-muted-foreground">
          <CalendarIcon className="size-3" />
          {new Date(task.created_at).toLocaleDateString()}
        </p>
      </CardHeader>
      <CardContent className="text-sm">
        <p className="font-medium">Notas:</p>
        {task.admin_notes ? (
          <p className="line-clamp-2 text-muted-foreground">{task.admin_notes}</p>
        ) : (
          <p className="text-muted-foreground italic">Sin notas adicionales.</p>
        )}
      </CardContent>
      <CardFooter>
        <Button
          className="w-full"
          variant={own ? "default" : "outline"}
          onClick={() => onExecute(task)}
        >
          {isResumable(task, operatorId) ? "Retomar" : "Revisar Tarea"}
        </Button>
      </CardFooter>
    </Card>
  );
}

export interface StockTaskListProps {
  tasks: readonly PendingStockTask[];
  onExecuteTask: (task: PendingStockTask) => void;
  operatorId: number | null;
  read: ReadState;
}

export function StockTaskList({ tasks, onExecuteTask, operatorId, read }: StockTaskListProps) {
  return (
    <QueryState
      read={read}
      failure="No se pudieron cargar las tareas pendientes."
      loading={
        <div className="grid gap-4 md:grid-cols-2 lg:grid-cols-3">
          {[0, 1, 2].map((placeholder) => (
            <Skeleton key={placeholder} className="h-[250px] animate-pulse" />
          ))}
        </div>
      }
      isEmpty={tasks.length === 0}
      empty={
        <div className="rounded-xl border border-dashed p-12 text-center">
          <p className="font-semibold">No hay tareas pendientes</p>
          <p className="text-sm text-muted-foreground">Todo está bajo control por ahora.</p>
        </div>
      }
    >
      <div className="grid gap-4 md:grid-cols-2 lg:grid-cols-3">
        {tasks.map((task) => (
          <StockTaskCard
            key={task.id}
            task={task}
            onExecute={onExecuteTask}
            operatorId={operatorId}
          />
        ))}
      </div>
    </QueryState>
  );
}
