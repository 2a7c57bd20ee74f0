import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import type { UserEvent } from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { ItemQuantityError, MoneyInputError, TypedNumberError } from "@/data/domain";
import { useWritesInDoubt } from "@/data/stores/writes-in-doubt";
import { records } from "@/test/backend-records";
import { SAID_RECORDED_LABEL, SEND_AGAIN_LABEL } from "@/ui/write-in-doubt-notice";
import {
  ACEITE,
  choose,
  COCA,
  dialogNamed,
  openRowAction,
  QUESO,
  renderInventory,
  rpcCalls,
  stockRow,
  USER_ID,
} from "./test-support";
import { bulkTransferDefaults, bulkTransferSchema } from "./stock-forms";

const QUICK = "Ajuste Rápido";
const BATCH = "Ajuste de Stock por Lotes";

describe("the quick adjustment", () => {
  it.each([
    ["waste of 3 subtracts 3", COCA, "Merma / Desperdicio", "g", "3", -3],
    ["waste typed as -3 still subtracts 3", COCA, "Merma / Desperdicio", "g", "-3", -3],
    ["kilograms of a weighed item become whole grams", QUESO, "Ingreso", "kg", "1,005", 1005],
  ] as const)("%s", async (_, row, typeLabel, unit, text, quantity) => {
    const { fake, user } = renderInventory({ rows: [row] });
    await openRowAction(user, row.item.name, "Ajuste rápido");
    await choose(user, "Seleccione un tipo", typeLabel);
    if (unit === "kg") await choose(user, "Unidad de la cantidad", "kg");
    await user.type(dialogNamed(QUICK).getByRole("textbox", { name: "Cantidad" }), text);
    await user.click(screen.getByRole("button", { name: "Registrar Movimiento" }));

    await screen.findByText("Movimiento registrado exitosamente");
    expect(rpcCalls(fake, "adjust_stock_batch")).toEqual([
      {
        p_branch_id: 7,
        p_type: typeLabel === "Ingreso" ? "INBOUND" : "WASTE",
        p_items: [{ item_id: row.item_id, quantity }],
        p_operator_id: 1,
        p_user_id: USER_ID,
        p_note: null,
      },
    ]);
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  });

  it("sends an inbound below 0 as typed, saying under the box that it subtracts", async () => {
    const { fake, user } = renderInventory({ rows: [COCA] });
    await openRowAction(user, "Coca-Cola", "Ajuste rápido");
    const quick = dialogNamed(QUICK);
    const box = quick.getByRole("textbox", { name: "Cantidad" });
    expect(box).toHaveAttribute("placeholder", "Ej: 5 o -5");
    await user.type(box, "5");
    expect(quick.getByText("Se sumará al stock.")).toBeInTheDocument();
    await user.clear(box);
    await user.type(box, "-2");
    expect(quick.getByText("Se restará del stock.")).toBeInTheDocument();
    await user.click(quick.getByRole("button", { name: "Registrar Movimiento" }));

    await screen.findByText("Movimiento registrado exitosamente");
    expect(rpcCalls(fake, "adjust_stock_batch")).toMatchObject([
      { p_type: "INBOUND", p_items: [{ item_id: 1, quantity: -2 }] },
    ]);
  });

  it("switches a typed weight between grams and kilograms", async () => {
    const { user } = renderInventory({ rows: [QUESO] });
    await openRowAction(user, "Queso Cremoso", "Ajuste rápido");
    const box = dialogNamed(QUICK).getByRole("textbox", { name: "Cantidad" });
    await choose(user, "Unidad de la cantidad", "kg");
    await user.type(box, "1,5");
    await choose(user, "Unidad de la cantidad", "g");
    expect(box).toHaveValue("1500");
    await choose(user, "Unidad de la cantidad", "kg");
    expect(box).toHaveValue("1,5");
  });

  it("says why a typed quantity cannot be read and sends nothing", async () => {
    const { fake, user } = renderInventory({ rows: [QUESO] });
    await openRowAction(user, "Queso Cremoso", "Ajuste rápido");
    const box = dialogNamed(QUICK).getByRole("textbox", { name: "Cantidad" });
    await choose(user, "Unidad de la cantidad", "kg");
    await user.type(box, "1.2.5");
    expect(box).toHaveAttribute("aria-invalid", "true");
    expect(screen.getByText(MoneyInputError.AMBIGUOUS_POINT)).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Registrar Movimiento" })).toBeDisabled();
    expect(rpcCalls(fake, "adjust_stock_batch")).toEqual([]);
  });

  it.each([
    ["a fraction of a piece", COCA, "g", "1,5", ItemQuantityError.WHOLE_UNITS],
    ["a fraction of a gram", QUESO, "g", "250,5", ItemQuantityError.WHOLE_GRAMS],
    [
      "more than three decimals of a kilogram",
      QUESO,
      "kg",
      "0,2505",
      ItemQuantityError.THOUSANDTHS,
    ],
    [
      "kilograms past what grams are kept exactly to",
      QUESO,
      "kg",
      "99999999999999999",
      TypedNumberError.TOO_LONG,
    ],
  ] as const)("refuses %s beside the box and sends nothing", async (_, row, unit, text, reason) => {
    const { fake, user } = renderInventory({ rows: [row] });
    await openRowAction(user, row.item.name, "Ajuste rápido");
    const box = dialogNamed(QUICK).getByRole("textbox", { name: "Cantidad" });
    if (unit === "kg") await choose(user, "Unidad de la cantidad", "kg");
    await user.type(box, text);
    expect(box).toBeInvalid();
    expect(box).toHaveAccessibleDescription(reason);
    expect(screen.getByRole("button", { name: "Registrar Movimiento" })).toBeDisabled();
    expect(rpcCalls(fake, "adjust_stock_batch")).toEqual([]);
  });

  it("sets an absolute value through an adjustment audit, and never from an empty box", async () => {
    const { fake, user } = renderInventory({ rows: [QUESO] });
    await openRowAction(user, "Queso Cremoso", "Ajuste rápido");
    await choose(user, "Seleccione un tipo", "Ajuste");
    const submit = screen.getByRole("button", { name: "Registrar Movimiento" });
    const box = dialogNamed(QUICK).getByRole("textbox", { name: "Nuevo stock (valor absoluto)" });
    expect(box).toHaveAttribute("placeholder", "Actualmente: 4750");
    expect(submit).toBeDisabled();
    await user.type(box, "0");
    await user.clear(box);
    expect(submit).toBeDisabled();

    await choose(user, "Unidad de la cantidad", "kg");
    expect(box).toHaveAttribute("placeholder", "Actualmente: 4,75");
    await user.type(box, "4,2");
    await user.click(submit);
    await screen.findByText("Ajuste registrado con auditoría de trazabilidad");
    expect(rpcCalls(fake, "create_adjustment_audit")).toEqual([
      {
        p_branch_id: 7,
        p_user_id: USER_ID,
        p_note: null,
        p_items: [{ item_id: 4, current_qty: 4750, new_qty: 4200 }],
      },
    ]);
  });

  it("records nothing as an absolute value for an operator without a linked user", async () => {
    const { fake, user } = renderInventory({ rows: [COCA] }, { userId: null });
    await openRowAction(user, "Coca-Cola", "Ajuste rápido");
    await choose(user, "Seleccione un tipo", "Ajuste");
    await user.type(dialogNamed(QUICK).getByRole("textbox", { name: /Nuevo stock/ }), "4");
    await user.click(screen.getByRole("button", { name: "Registrar Movimiento" }));
    expect(screen.getByRole("dialog", { name: QUICK })).toBeInTheDocument();
    expect(rpcCalls(fake, "create_adjustment_audit")).toEqual([]);
  });
});

async function openBatchFor(user: ReturnType<typeof renderInventory>["user"], names: string[]) {
  for (const name of names) {
    const row = (await screen.findByText(name)).closest("tr");
    if (!row) throw new Error(`no row ${name}`);
    await user.click(within(row).getByRole("checkbox", { name: "Select row" }));
  }
  expect(screen.getByText(`Seleccionados ${names.length}`)).toBeInTheDocument();
  await choose(user, "Acción masiva", "Ajuste de Stock");
  await user.click(screen.getByRole("button", { name: "Continuar" }));
  return dialogNamed(BATCH);
}

describe("the batch adjustment", () => {
  it("sends waste of the ticked rows as subtractions and leaves out a line that waste blocks", async () => {
    const { fake, user } = renderInventory({ rows: [COCA, QUESO, ACEITE] });
    const batch = await openBatchFor(user, ["Coca-Cola", "Queso Cremoso", "Aceite de Oliva"]);

    // Typed while the batch was an inbound; switching to waste blocks the empty shelf.
    await user.type(batch.getByRole("textbox", { name: "Cantidad de Aceite de Oliva" }), "5");
    await user.type(batch.getByRole("textbox", { name: "Cantidad de Coca-Cola" }), "3");
    await choose(user, "Unidad de Queso Cremoso", "kg");
    await user.type(batch.getByRole("textbox", { name: "Cantidad de Queso Cremoso" }), "0,25");
    await choose(user, "Tipo", "Merma / Desperdicio");
    expect(batch.getByRole("textbox", { name: "Cantidad de Aceite de Oliva" })).toBeDisabled();
    await user.click(batch.getByRole("button", { name: "Confirmar Lote (2)" }));

    await screen.findByText("2 movimientos registrados correctamente.");
    expect(rpcCalls(fake, "adjust_stock_batch")).toEqual([
      {
        p_branch_id: 7,
        p_type: "WASTE",
        p_items: [
          { item_id: 1, quantity: -3 },
          { item_id: 4, quantity: -250 },
        ],
        p_operator_id: 1,
        p_user_id: USER_ID,
        p_note: null,
      },
    ]);
  });

  it("needs every absolute value typed, 0 included, and sends only the changed lines", async () => {
    const { fake, user } = renderInventory({ rows: [COCA, QUESO] });
    const batch = await openBatchFor(user, ["Coca-Cola", "Queso Cremoso"]);
    await choose(user, "Tipo", "Ajuste");
    await user.type(batch.getByRole("textbox", { name: "Cantidad de Coca-Cola" }), "0");
    const confirm = batch.getByRole("button", { name: "Confirmar Lote (2)" });
    expect(confirm).toBeDisabled();
    await user.type(batch.getByRole("textbox", { name: "Cantidad de Queso Cremoso" }), "4750");
    await user.click(confirm);

    // Queso already holds 4750: it is not sent, so it is not counted as adjusted.
    await screen.findByText("Ajuste de 1 producto(s) registrado con auditoría");
    expect(rpcCalls(fake, "create_adjustment_audit")).toEqual([
      {
        p_branch_id: 7,
        p_user_id: USER_ID,
        p_note: null,
        p_items: [{ item_id: 1, current_qty: 10, new_qty: 0 }],
      },
    ]);
  });

  it("reads the stock of an item the branch's capped list leaves out, and sends its count", async () => {
    // The branch holds more rows than one read answers: Queso is past the cap.
    let answerSearch = () => {};
    const searchAnswered = new Promise<void>((resolve) => (answerSearch = resolve));
    const { fake, user } = renderInventory({ rows: [COCA, QUESO], rowCap: 1, searchAnswered });
    await screen.findByText("Coca-Cola");
    await user.click(screen.getByRole("button", { name: "Ajuste de stock" }));
    const batch = dialogNamed(BATCH);
    await user.type(batch.getByPlaceholderText("Buscar producto a agregar..."), "Queso");
    // The typed search goes out while the operator reaches for the entry already shown: the
    // entry stays under the pointer until the answer comes, and picks the item.
    await waitFor(() =>
      expect(fake.requests.some((request) => request.url.includes("Queso"))).toBe(true),
    );
    expect(screen.getByText("Cargando...")).toBeInTheDocument();
    await user.click(screen.getByRole("option", { name: /Queso Cremoso/ }));
    answerSearch();
    await choose(user, "Tipo", "Ajuste");
    expect(await batch.findByText("4,75 kg")).toBeInTheDocument();
    await user.type(batch.getByRole("textbox", { name: "Cantidad de Queso Cremoso" }), "0");
    await user.click(batch.getByRole("button", { name: "Confirmar Lote (1)" }));

    await screen.findByText("Ajuste de 1 producto(s) registrado con auditoría");
    expect(rpcCalls(fake, "create_adjustment_audit")).toEqual([
      {
        p_branch_id: 7,
        p_user_id: USER_ID,
        p_note: null,
        p_items: [{ item_id: 4, current_qty: 4750, new_qty: 0 }],
      },
    ]);
  });

  it("says nothing was adjusted when every value equals the stock", async () => {
    const { fake, user } = renderInventory({ rows: [COCA] });
    const batch = await openBatchFor(user, ["Coca-Cola"]);
    await choose(user, "Tipo", "Ajuste");
    await user.type(batch.getByRole("textbox", { name: "Cantidad de Coca-Cola" }), "10");
    const confirm = batch.getByRole("button", { name: "Confirmar Lote (1)" });
    await waitFor(() => expect(confirm).toBeEnabled());
    await user.click(confirm);

    await screen.findByText("El stock ya tiene esos valores: no se registró ningún ajuste.");
    expect(rpcCalls(fake, "create_adjustment_audit")).toEqual([]);
  });

  it("needs a quantity on every inbound line", async () => {
    const { user } = renderInventory({ rows: [COCA, QUESO] });
    const batch = await openBatchFor(user, ["Coca-Cola", "Queso Cremoso"]);
    await user.type(batch.getByRole("textbox", { name: "Cantidad de Coca-Cola" }), "4");
    expect(batch.getByRole("button", { name: "Confirmar Lote (2)" })).toBeDisabled();
    await user.type(batch.getByRole("textbox", { name: "Cantidad de Queso Cremoso" }), "100");
    await waitFor(() =>
      expect(batch.getByRole("button", { name: "Confirmar Lote (2)" })).toBeEnabled(),
    );
  });
});

describe("the item pickers", () => {
  // More items than one page holds; the last ones only come with the next page.
  const many = Array.from({ length: 60 }, (_, index) =>
    stockRow(100 + index, `Artículo ${String(index + 1).padStart(2, "0")}`),
  );
  const openNewAudit = async (user: UserEvent) => {
    await user.click(screen.getByRole("tab", { name: "Movimientos y Auditorías" }));
    await user.click(screen.getByRole("button", { name: "Nueva Auditoría" }));
  };
  const openBatch = (user: UserEvent) =>
    user.click(screen.getByRole("button", { name: "Ajuste de stock" }));

  it.each([
    [
      "the new audit",
      "the branch's stock rows",
      "BranchItem",
      openNewAudit,
      "Nueva Auditoría / Ingreso",
    ],
    ["the batch adjustment", "the business's items", "Item", openBatch, BATCH],
  ])(
    "%s offers %s page by page, searched by the backend, and says when its read fails",
    async (_, _offers, table, open, title) => {
      const down = new Set([table]);
      const { fake, user } = renderInventory({ rows: many, down });
      await open(user);
      const search = screen.getByPlaceholderText("Buscar producto a agregar...");
      await user.click(search);
      const failure = await screen.findByRole("alert");
      expect(failure).toHaveTextContent("No se pudieron cargar los productos.");
      expect(screen.queryByText("No se encontraron productos.")).not.toBeInTheDocument();

      down.delete(table);
      await user.click(within(failure).getByRole("button", { name: "Reintentar" }));
      expect(await screen.findByRole("option", { name: "Artículo 50" })).toBeInTheDocument();
      expect(screen.queryByRole("option", { name: "Artículo 60" })).not.toBeInTheDocument();
      fireEvent.scroll(screen.getByRole("listbox"));
      expect(await screen.findByRole("option", { name: "Artículo 60" })).toBeInTheDocument();

      await user.type(search, "Artículo 6");
      await waitFor(() =>
        expect(fake.requests.map((request) => decodeURIComponent(request.url))).toContainEqual(
          expect.stringMatching(new RegExp(`/${table}\\?.*ilike\\.%Artículo[+ ]6%`)),
        ),
      );
      await user.click(screen.getByRole("option", { name: "Artículo 60" }));
      expect(dialogNamed(title).getByText("Artículo 60")).toBeInTheDocument();
    },
  );
});

describe("transfers", () => {
  it("says a bulk line's negative quantity in its own words", () => {
    const form = { ...bulkTransferDefaults(7, [QUESO]), destination_branch_id: 8 };
    const result = bulkTransferSchema.safeParse({
      ...form,
      items: [{ item_id: QUESO.item_id, quantity: "-3" }],
    });
    expect(result.error?.issues.map((issue) => issue.message)).toContain(
      "La cantidad no puede ser negativa",
    );
  });

  it("cannot send stock to its own branch and moves the typed quantity to the other", async () => {
    const { fake, user } = renderInventory({ rows: [QUESO] });
    await openRowAction(user, "Queso Cremoso", "Transferir stock");
    await user.click(screen.getByRole("combobox", { name: "Seleccione una sucursal" }));
    expect(screen.getByRole("option", { name: "Centro" })).toHaveAttribute("aria-disabled", "true");
    await user.click(screen.getByRole("option", { name: "Norte" }));
    const box = dialogNamed("Transferir Stock").getByRole("textbox", {
      name: "Cantidad a transferir",
    });
    for (const below of ["0", "-3"]) {
      await user.clear(box);
      await user.type(box, below);
      expect(await screen.findByText("La cantidad debe ser mayor a 0")).toBeInTheDocument();
    }
    await user.clear(box);
    await user.type(box, "250");
    await user.click(screen.getByRole("button", { name: "Transferir" }));

    await screen.findByText("Transferencia registrada exitosamente");
    expect(rpcCalls(fake, "transfer_stock_batch")).toEqual([
      {
        p_source_branch_id: 7,
        p_destination_branch_id: 8,
        p_items: [{ item_id: 4, quantity: 250 }],
        p_operator_id: 1,
        p_user_id: USER_ID,
        p_note: null,
      },
    ]);
  });
});

// A stock write whose answer is lost stays in its dialog, values kept, until its record answers
// or the person says what became of it; a press of the dialog's own button looks again and
// sends nothing.
describe("a stock write in doubt", () => {
  const lost = () => {
    throw new TypeError("Failed to fetch");
  };
  // The look-up of a lost stock write: transactions of its type made since the send.
  const LOOK_UP_TRANSACTIONS = /\/StockTransaction\?select=\*.*&type=eq\./;
  const NOT_FOUND_YET =
    "El servidor no respondió y todavía no aparece registrado: puede registrarse en unos " +
    "instantes. Revisá Movimientos y Auditorías antes de repetir.";
  const quiet = () => {
    for (const kind of ["warn", "info", "error"] as const) {
      vi.spyOn(console, kind).mockImplementation(() => {});
    }
  };

  it("not found yet: said in the dialog with its values kept, the next press looks again and sends nothing, and Cancelar closes it", async () => {
    quiet();
    const { fake, user } = renderInventory({
      rows: [COCA],
      answers: [["POST", /\/rpc\/adjust_stock_batch$/, lost]],
    });
    await openRowAction(user, "Coca-Cola", "Ajuste rápido");
    const quick = dialogNamed(QUICK);
    await user.type(quick.getByRole("textbox", { name: "Cantidad" }), "5");
    await user.click(quick.getByRole("button", { name: "Registrar Movimiento" }));
    expect(await quick.findByRole("alert")).toHaveTextContent(NOT_FOUND_YET);
    expect(quick.getByRole("textbox", { name: "Cantidad" })).toHaveValue("5");

    const lookUps = () => fake.requests.filter((r) => LOOK_UP_TRANSACTIONS.test(r.url)).length;
    await user.click(quick.getByRole("button", { name: "Registrar Movimiento" }));
    await waitFor(() => expect(lookUps()).toBe(2));
    expect(await quick.findByRole("alert")).toHaveTextContent(NOT_FOUND_YET);
    expect(rpcCalls(fake, "adjust_stock_batch")).toHaveLength(1);

    await user.click(quick.getByRole("button", { name: "Cancelar" }));
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    expect(useWritesInDoubt.getState().sends).toHaveLength(1);
  });

  it("found only in part: names the lines found, and the next press sends nothing", async () => {
    quiet();
    const partly = records.stockTransaction({
      id: 41,
      branch_id: 7,
      type: "INBOUND",
      operator_id: 1,
      user_id: USER_ID,
      created_at: "2025-06-01T12:00:00.000Z",
      movements: [{ id: 1, quantity: 3, item_id: 1, transaction_id: 41, item: COCA.item }],
    });
    const { fake, user } = renderInventory({
      rows: [COCA, QUESO],
      answers: [
        ["POST", /\/rpc\/adjust_stock_batch$/, lost],
        ["GET", LOOK_UP_TRANSACTIONS, { body: [partly] }],
      ],
    });
    const batch = await openBatchFor(user, ["Coca-Cola", "Queso Cremoso"]);
    await user.type(batch.getByRole("textbox", { name: "Cantidad de Coca-Cola" }), "3");
    await user.type(batch.getByRole("textbox", { name: "Cantidad de Queso Cremoso" }), "250");
    await user.click(batch.getByRole("button", { name: "Confirmar Lote (2)" }));
    expect(await batch.findByRole("alert")).toHaveTextContent(
      "No se pudo confirmar si se registró: puede haberse registrado. Aparece registrada solo " +
        "una parte de lo enviado: Coca-Cola +3 Unidades. Revisá Movimientos y Auditorías antes " +
        "de repetir.",
    );

    await user.click(batch.getByRole("button", { name: "Confirmar Lote (2)" }));
    await waitFor(() =>
      expect(fake.requests.filter((r) => LOOK_UP_TRANSACTIONS.test(r.url))).toHaveLength(2),
    );
    expect(rpcCalls(fake, "adjust_stock_batch")).toHaveLength(1);
  });

  it.each([
    ["said not recorded: sent again, and done", SEND_AGAIN_LABEL, 2],
    ["said recorded: done as saved, nothing sent", SAID_RECORDED_LABEL, 1],
  ])("a transfer whose look-up failed, %s", async (_, decision, sent) => {
    quiet();
    let transfers = 0;
    const { fake, user } = renderInventory({
      rows: [QUESO],
      answers: [
        ["POST", /\/rpc\/transfer_stock_batch$/, () => (++transfers === 1 ? lost() : {})],
        ["GET", LOOK_UP_TRANSACTIONS, lost],
      ],
    });
    await openRowAction(user, "Queso Cremoso", "Transferir stock");
    await choose(user, "Seleccione una sucursal", "Norte");
    const transfer = dialogNamed("Transferir Stock");
    await user.type(transfer.getByRole("textbox", { name: "Cantidad a transferir" }), "250");
    await user.click(transfer.getByRole("button", { name: "Transferir" }));
    expect(await transfer.findByRole("alert")).toHaveTextContent(
      "No se pudo confirmar si se registró: puede haberse registrado. Revisá Movimientos y " +
        "Auditorías antes de repetir.",
    );

    await user.click(transfer.getByRole("button", { name: decision }));
    await screen.findByText("Transferencia registrada exitosamente");
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    expect(rpcCalls(fake, "transfer_stock_batch")).toHaveLength(sent);
    expect(useWritesInDoubt.getState().sends).toEqual([]);
  });
});
