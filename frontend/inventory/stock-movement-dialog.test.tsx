import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { records } from "@/test/backend-records";
import { toast } from "@/ui/toast";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import type { Answer, FetchFake } from "@/test/fetch-fake";
import { ANSWER_TIME_LIMIT_MS } from "@/data/connection";
import { useWritesInDoubt } from "@/data/stores/writes-in-doubt";
import { SAID_RECORDED_LABEL, SEND_AGAIN_LABEL } from "@/ui/write-in-doubt-notice";
import {
  admin,
  cashier,
  installBackend,
  REST,
  renderWithQueries,
  terminal,
} from "@/test/terminal-app";
import { StockMovementDialog } from "./stock-movement-dialog";
import { COCA, QUESO, stockRow } from "./test-support";

const ADJUST = `${REST}/rpc/adjust_stock_batch`;
const ALFAJOR = stockRow(3, "Alfajor Triple", {
  item: {
    id: 3,
    name: "Alfajor Triple",
    base_unit: "UNIT",
    category: { id: 5, name: "Golosinas" },
  },
});
let backend: FetchFake;
let lookUp: Answer;

beforeEach(() => {
  backend = installBackend();
  backend.route("GET", (url) => url.startsWith(`${REST}/BranchItem?`), {
    body: [COCA, QUESO, ALFAJOR],
  });
  // Nothing made just before the movement; its look-up, should its answer be lost, as the test
  // says.
  lookUp = { body: [] };
  backend.route(
    "GET",
    (url) => url.startsWith(`${REST}/StockTransaction?`),
    (request) => {
      if (request.url.includes("limit=100")) return { body: [] };
      if (typeof lookUp === "function") return lookUp(request);
      return lookUp;
    },
  );
  backend.route("GET", (url) => url.startsWith(`${REST}/PosOperator?`), {
    body: records.operator({ id: cashier.id, business_id: 42, name: "luis", user_id: "u-9" }),
  });
  useTerminalStore.setState({ terminalData: terminal });
  useOperatorStore.getState().setOperator(cashier, "op-token");
  vi.spyOn(toast, "error").mockImplementation(() => "");
  vi.spyOn(toast, "success").mockImplementation(() => "");
  vi.spyOn(console, "error").mockImplementation(() => {});
});

function renderDialog(adjust: Answer = { body: null }) {
  backend.route("POST", ADJUST, adjust);
  const onOpenChange = vi.fn();
  renderWithQueries(<StockMovementDialog open onOpenChange={onOpenChange} />);
  const dialog = within(screen.getByRole("dialog", { name: "Movimiento de Stock" }));
  const search = (text: string) =>
    fireEvent.change(dialog.getByLabelText("Buscar producto"), { target: { value: text } });
  return { dialog, onOpenChange, search };
}

const adjustments = () => backend.requests.filter((request) => request.url === ADJUST);

describe("the sales screen's stock movement", () => {
  it("finds items by name or category, case ignored", async () => {
    const { dialog, search } = renderDialog();
    expect(dialog.getByText("Cargando catálogo...")).toBeInTheDocument();
    expect(await dialog.findByText("Escribe arriba para buscar un artículo")).toBeInTheDocument();

    search("golo");
    expect(dialog.getByRole("button", { name: "Alfajor Triple Golosinas" })).toBeInTheDocument();
    expect(dialog.getAllByRole("listitem")).toHaveLength(1);
    search("QUESO");
    expect(dialog.getByRole("button", { name: "Queso Cremoso" })).toBeInTheDocument();
    search("yerba");
    expect(dialog.getByText("No se encontraron productos coincidentes.")).toBeInTheDocument();
  });

  it("sends waste as a subtraction of the item, with the operator's user, and closes", async () => {
    const user = userEvent.setup();
    const { dialog, onOpenChange, search } = renderDialog();
    await dialog.findByText("Escribe arriba para buscar un artículo");
    search("coca");
    await user.click(dialog.getByRole("button", { name: "Coca-Cola" }));
    expect(dialog.getByText("Producto Seleccionado")).toBeInTheDocument();
    await user.click(dialog.getByRole("combobox", { name: "Tipo de movimiento" }));
    await user.click(await screen.findByRole("option", { name: "Desperdicio de stock" }));
    expect(dialog.getByText("Se restará del stock de la sucursal.")).toBeInTheDocument();
    fireEvent.change(dialog.getByLabelText("Cantidad"), { target: { value: "2" } });
    // Wait for the operator's row, whose user is booked with the movement.
    await waitFor(() =>
      expect(backend.requests.some((r) => r.url.includes("PosOperator"))).toBe(true),
    );
    await user.click(dialog.getByRole("button", { name: "Confirmar Desperdicio" }));

    await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
    expect(adjustments().map((request) => request.body)).toEqual([
      {
        p_branch_id: terminal.branchId,
        p_type: "WASTE",
        p_items: [{ item_id: COCA.item_id, quantity: -2 }],
        p_operator_id: cashier.id,
        p_user_id: "u-9",
        p_note: null,
      },
    ]);
    expect(toast.success).toHaveBeenCalledWith("Desperdicio de stock registrado correctamente.");
  });

  it.each([
    ["0", "Ingresá una cantidad mayor a cero."],
    ["-3", "Ingresá una cantidad mayor a cero."],
    ["", "Ingresá una cantidad mayor a cero."],
  ])("refuses an inbound of %j and sends nothing", async (quantity, message) => {
    const { dialog, search } = renderDialog();
    await dialog.findByText("Escribe arriba para buscar un artículo");
    search("queso");
    fireEvent.click(dialog.getByRole("button", { name: "Queso Cremoso" }));
    fireEvent.change(dialog.getByLabelText("Cantidad"), { target: { value: quantity } });
    fireEvent.click(dialog.getByRole("button", { name: "Confirmar Ingreso" }));
    expect(toast.error).toHaveBeenCalledWith(message);
    expect(adjustments()).toEqual([]);
  });

  it("asks for a product when Enter is pressed before one is chosen", async () => {
    const { dialog, search } = renderDialog();
    search("coca");
    fireEvent.submit(dialog.getByLabelText("Buscar producto"));
    expect(toast.error).toHaveBeenCalledWith("Por favor, selecciona un producto.");
  });

  it("needs the terminal's branch", () => {
    useTerminalStore.setState({ terminalData: null });
    const { dialog } = renderDialog();
    fireEvent.submit(dialog.getByLabelText("Buscar producto"));
    expect(toast.error).toHaveBeenCalledWith("Error: Sucursal no configurada.");
  });

  it("keeps the dialog with its values when the movement is refused, with the backend's reason", async () => {
    const { dialog, onOpenChange } = await fillInbound({
      status: 400,
      body: { message: "Stock insuficiente para Coca-Cola", code: "P0001" },
    });
    fireEvent.click(dialog.getByRole("button", { name: "Confirmar Ingreso" }));

    await waitFor(() =>
      expect(toast.error).toHaveBeenCalledWith("Stock insuficiente para Coca-Cola"),
    );
    expect(adjustments()[0]?.body).toMatchObject({ p_type: "INBOUND", p_note: "Reposición" });
    expect(onOpenChange).not.toHaveBeenCalled();
    expect(dialog.getByLabelText("Cantidad")).toHaveValue("5");
  });
});

// An inbound of 5 Coca-Cola with its note, typed and ready to confirm.
async function fillInbound(adjust: Answer) {
  const rendered = renderDialog(adjust);
  const { dialog, search } = rendered;
  await dialog.findByText("Escribe arriba para buscar un artículo");
  search("coca");
  fireEvent.click(dialog.getByRole("button", { name: "Coca-Cola" }));
  fireEvent.change(dialog.getByLabelText("Cantidad"), { target: { value: "5" } });
  fireEvent.change(dialog.getByLabelText("Nota / Motivo"), { target: { value: " Reposición " } });
  // The operator's row, whose user is booked with the movement.
  await waitFor(() =>
    expect(backend.requests.some((r) => r.url.includes("PosOperator"))).toBe(true),
  );
  return rendered;
}

describe("the sales screen's stock movement whose answer is lost", () => {
  const lost = () => {
    throw new TypeError("Failed to fetch");
  };
  const recorded = {
    body: [
      records.stockTransaction({
        id: 41,
        branch_id: terminal.branchId,
        type: "INBOUND",
        note: "Reposición",
        operator_id: cashier.id,
        user_id: "u-9",
        created_at: "2025-06-01T12:00:00.000Z",
        movements: [
          { id: 1, quantity: 5, item_id: COCA.item_id, transaction_id: 41, item: COCA.item },
        ],
      }),
    ],
  };
  const NOT_FOUND_YET =
    "El servidor no respondió y todavía no aparece registrado: puede registrarse en unos instantes.";
  const MAYBE = "No se pudo confirmar si se registró: puede haberse registrado.";
  const ASK_AN_ADMIN =
    "Pedile a un administrador que lo revise en Inventario / Stock antes de repetir.";

  beforeEach(() => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    vi.spyOn(console, "info").mockImplementation(() => {});
  });

  it("not found yet: says so in the dialog with its values kept, and the next press looks again and sends nothing until it is found", async () => {
    const { dialog, onOpenChange } = await fillInbound(lost);
    fireEvent.click(dialog.getByRole("button", { name: "Confirmar Ingreso" }));
    expect(await dialog.findByRole("alert")).toHaveTextContent(`${NOT_FOUND_YET} ${ASK_AN_ADMIN}`);
    expect(dialog.getByLabelText("Cantidad")).toHaveValue("5");
    expect(toast.error).not.toHaveBeenCalled();

    fireEvent.click(dialog.getByRole("button", { name: "Confirmar Ingreso" }));
    await waitFor(() =>
      expect(dialog.getByRole("button", { name: "Confirmar Ingreso" })).toBeEnabled(),
    );
    expect(dialog.getByRole("alert")).toHaveTextContent(NOT_FOUND_YET);

    lookUp = recorded;
    fireEvent.click(dialog.getByRole("button", { name: "Confirmar Ingreso" }));
    await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
    expect(toast.success).toHaveBeenCalledWith("Ingreso de stock registrado correctamente.");
    expect(adjustments()).toHaveLength(1);
  });

  it.each([
    ["said not recorded: sent again", SEND_AGAIN_LABEL, 2],
    ["said recorded: done as saved, nothing sent", SAID_RECORDED_LABEL, 1],
  ])("the look-up failed: maybe recorded, and where to ask; %s", async (_, decision, sent) => {
    lookUp = lost;
    // Lost the first time; any later send is answered.
    const { dialog, onOpenChange } = await fillInbound(() =>
      adjustments().length === 1 ? lost() : { body: null },
    );
    fireEvent.click(dialog.getByRole("button", { name: "Confirmar Ingreso" }));
    expect(await dialog.findByRole("alert")).toHaveTextContent(`${MAYBE} ${ASK_AN_ADMIN}`);

    fireEvent.click(dialog.getByRole("button", { name: decision }));
    await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
    expect(toast.success).toHaveBeenCalledWith("Ingreso de stock registrado correctamente.");
    expect(adjustments()).toHaveLength(sent);
    expect(useWritesInDoubt.getState().sends).toEqual([]);
  });

  it("tells an administrator where to check on the inventory screen", async () => {
    useOperatorStore.getState().setOperator(admin, "op-token");
    const { dialog } = await fillInbound(lost);
    fireEvent.click(dialog.getByRole("button", { name: "Confirmar Ingreso" }));
    expect(await dialog.findByRole("alert")).toHaveTextContent(
      `${NOT_FOUND_YET} Revisá Inventario / Stock → Movimientos y Auditorías antes de repetir.`,
    );
  });

  it("never answered, is busy no longer than the time limit: then it is in doubt, and Cancelar works", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      const { dialog, onOpenChange } = await fillInbound(() => new Promise(() => undefined));
      fireEvent.click(dialog.getByRole("button", { name: "Confirmar Ingreso" }));
      const cancel = dialog.getByRole("button", { name: "Cancelar" });
      await waitFor(() => expect(cancel).toBeDisabled());
      await vi.advanceTimersByTimeAsync(ANSWER_TIME_LIMIT_MS);
      expect(await dialog.findByRole("alert")).toHaveTextContent(NOT_FOUND_YET);
      fireEvent.click(cancel);
      expect(onOpenChange).toHaveBeenCalledWith(false);
    } finally {
      vi.useRealTimers();
    }
  });

  it("closes with Escape once in doubt, the doubt kept for the next movement", async () => {
    const user = userEvent.setup();
    const { dialog, onOpenChange } = await fillInbound(lost);
    fireEvent.click(dialog.getByRole("button", { name: "Confirmar Ingreso" }));
    await dialog.findByRole("alert");
    await user.keyboard("{Escape}");
    expect(onOpenChange).toHaveBeenCalledWith(false);
    expect(useWritesInDoubt.getState().sends).toHaveLength(1);
  });
});
