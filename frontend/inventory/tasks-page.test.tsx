import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast, Toaster } from "sonner";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MoneyInputError } from "@/data/domain";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { records } from "@/test/backend-records";
import { createFetchFake, type FetchFake } from "@/test/fetch-fake";
import { TasksPage } from "./tasks-page";

const OPERATOR = 2;

type TaskAnswer = ReturnType<typeof records.pendingTask>;

function task(overrides: Partial<TaskAnswer>): TaskAnswer {
  return records.pendingTask({
    branch_id: 7,
    created_by: "u-1",
    admin_notes: "Contar la heladera",
    created_at: "2025-06-01T10:00:00Z",
    items: [
      {
        audit_id: 1,
        item_id: 1,
        counted_qty: null,
        item: { id: 1, name: "Coca", base_unit: "UNIT" },
      },
      {
        audit_id: 1,
        item_id: 4,
        counted_qty: null,
        item: { id: 4, name: "Queso", base_unit: "GRAM" },
      },
    ],
    ...overrides,
  });
}

let fake: FetchFake;
let tasks: TaskAnswer[];

beforeEach(() => {
  fake = createFetchFake();
  vi.stubGlobal("fetch", fake.fetch);
  useTerminalStore.setState({
    terminalData: { id: 4, name: "Caja 1", businessId: 42, branchId: 7, shopId: 9 },
  });
  useOperatorStore.getState().setOperator({ id: OPERATOR, name: "Carlos", role: "CASHIER" }, "t");
  fake.route("GET", /\/rest\/v1\/StockAudit\?/, () => ({ body: tasks }));
  fake.route("PATCH", /\/rest\/v1\//, { status: 204 });
});

afterEach(() => {
  vi.unstubAllGlobals();
  toast.dismiss();
});

function renderTasks() {
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={queryClient}>
      <TasksPage />
      <Toaster />
    </QueryClientProvider>,
  );
  return userEvent.setup();
}

describe("the stock-count tasks", () => {
  it("asks for the branch's tasks of the operator and of nobody", async () => {
    tasks = [];
    renderTasks();
    await screen.findByText("No hay tareas pendientes");
    expect(fake.only().url).toContain(
      "branch_id=eq.7&status=in.%28PENDING%2CIN_PROGRESS%29&or=%28assigned_to.eq.2%2Cassigned_to.is.null%29",
    );
  });

  it("claims a free task blind, then counts it: every line needs a number, 0 is one, -3 is none", async () => {
    tasks = [task({})];
    fake.route("POST", /\/rpc\/start_stock_audit$/, () => {
      tasks = [task({ assigned_to: OPERATOR, status: "IN_PROGRESS" })];
      return { body: null };
    });
    const user = renderTasks();
    expect(await screen.findByText("Disponible")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Revisar Tarea" }));

    expect(
      screen.getByText("Revisa los productos a auditar antes de comenzar."),
    ).toBeInTheDocument();
    expect(screen.getByText("Nota del Administrador")).toBeInTheDocument();
    expect(screen.queryByRole("textbox")).not.toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Comenzar Tarea" }));
    await screen.findByText("Tarea asignada. ¡Puedes comenzar el conteo!");
    expect(await screen.findByText("Tu tarea")).toBeInTheDocument();

    const send = screen.getByRole("button", { name: "Finalizar y Enviar" });
    await user.type(screen.getByRole("textbox", { name: "Conteo de Coca" }), "0");
    expect(send).toBeDisabled();
    const queso = screen.getByRole("textbox", { name: "Conteo de Queso" });
    await user.type(queso, "-3");
    expect(screen.getByRole("alert")).toHaveTextContent(MoneyInputError.NEGATIVE_NOT_ALLOWED);
    expect(send).toBeDisabled();
    await user.clear(queso);
    await user.type(queso, "2500");
    await user.type(screen.getByLabelText("Notas del operador (opcional)"), "Ok");
    tasks = [];
    await user.click(send);

    await screen.findByText("Conteo enviado a revisión exitosamente.");
    const patches = fake.requests.filter((request) => request.method === "PATCH");
    expect(patches.map((request) => request.body)).toEqual([
      { counted_qty: 0 },
      { counted_qty: 2500 },
      { status: "REVIEW", operator_notes: "Ok", completed_at: expect.any(String) },
    ]);
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
  });

  it("resumes the operator's own started task with its earlier counts", async () => {
    tasks = [
      task({
        assigned_to: OPERATOR,
        status: "IN_PROGRESS",
        operator_notes: "a medias",
        items: [
          {
            audit_id: 1,
            item_id: 1,
            counted_qty: 7,
            item: { id: 1, name: "Coca", base_unit: "UNIT" },
          },
        ],
      }),
    ];
    const user = renderTasks();
    await user.click(await screen.findByRole("button", { name: "Retomar" }));
    expect(screen.getByRole("textbox", { name: "Conteo de Coca" })).toHaveValue("7");
    expect(screen.getByLabelText("Notas del operador (opcional)")).toHaveValue("a medias");
    expect(screen.getByRole("button", { name: "Finalizar y Enviar" })).toBeEnabled();
  });

  it("closes with the backend's reason when another operator claimed the task first", async () => {
    tasks = [task({})];
    fake.route("POST", /\/rpc\/start_stock_audit$/, {
      status: 400,
      body: { message: "La tarea está asignada a otro operador" },
    });
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const user = renderTasks();
    await user.click(await screen.findByRole("button", { name: "Revisar Tarea" }));
    await user.click(screen.getByRole("button", { name: "Comenzar Tarea" }));
    await screen.findByText("La tarea está asignada a otro operador");
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  });
});
