import { useState } from "react";
import { supabase } from "@/data/client";
import { usePendingStockTasks } from "@/data/inventory/hooks";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { StockTaskDialog } from "./stock-task-dialog";
import { StockTaskList } from "./stock-task-list";

export function TasksPage() {
  const branchId = useTerminalStore((state) => state.terminalData?.branchId ?? null);
  const operatorId = useOperatorStore((state) => state.currentOperator?.id ?? null);
  const tasksQuery = usePendingStockTasks(supabase, branchId, operatorId);
  // The open task is looked up in the current list, so the dialog follows refreshes.
  const [openTaskId, setOpenTaskId] = useState<number | null>(null);
  const tasks = tasksQuery.data ?? [];
  const openTask = tasks.find((task) => task.id === openTaskId) ?? null;

  return (
    <div className="space-y-6">
      <div>
        <h1 className="text-2xl font-bold">Tareas Pendientes</h1>
        <p className="text-muted-foreground">
          Gestiona tus auditorías de stock y conteos asignados.
        </p>
      </div>
      <StockTaskList
        tasks={tasks}
        onExecuteTask={(task) => setOpenTaskId(task.id)}
        operatorId={operatorId}
        read={tasksQuery}
      />
      {branchId && operatorId && openTask && (
        <StockTaskDialog
          key={openTask.id}
          task={openTask}
          open
          onClose={() => setOpenTaskId(null)}
          client={supabase}
          branchId={branchId}
          operatorId={operatorId}
        />
      )}
    </div>
  );
}
