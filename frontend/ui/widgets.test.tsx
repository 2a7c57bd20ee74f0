import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { es } from "date-fns/locale";
import { describe, expect, it, vi } from "vitest";
import { Calendar } from "./calendar";
import { Dialog, DialogContent, DialogDescription, DialogTitle } from "./dialog";
import { MultiPick } from "./multi-pick";

describe("widgets over the primitives", () => {
  const CATEGORIES = [
    { id: 1, name: "Almacén" },
    { id: 2, name: "Bebidas" },
    { id: 3, name: "Limpieza" },
  ];

  function renderPick(selectedIds: number[] = [], limit?: number) {
    const onChange = vi.fn();
    const user = userEvent.setup();
    render(
      <MultiPick
        items={CATEGORIES}
        selectedIds={selectedIds}
        onChange={onChange}
        placeholder="Categoría"
        emptyText="Sin resultados"
        limit={limit}
      />,
    );
    return { onChange, user, input: screen.getByRole("combobox") };
  }
  const shownOptions = () => screen.queryAllByRole("option").map((option) => option.textContent);

  it("MultiPick filters its items as the operator types and says when none is left", async () => {
    const { user, input } = renderPick();

    await user.type(input, "beb");
    expect(shownOptions()).toEqual(["Bebidas"]);
    await user.type(input, "x");
    expect(shownOptions()).toEqual([]);
    expect(screen.getByText("Sin resultados")).toBeVisible();
  });

  it("MultiPick adds a pick at the end, takes a chosen one out and clears the typed text", async () => {
    const { onChange, user, input } = renderPick([3]);

    await user.type(input, "ALM");
    await user.click(screen.getByRole("option", { name: "Almacén" }));
    expect(onChange).toHaveBeenLastCalledWith([3, 1]);
    expect(input).toHaveValue("");
    expect(screen.getByRole("option", { name: "Limpieza" })).toHaveAttribute(
      "aria-selected",
      "true",
    );
    await user.click(screen.getByRole("option", { name: "Limpieza" }));
    expect(onChange).toHaveBeenLastCalledWith([]);
  });

  it("MultiPick picks with the arrow keys and Enter, wraps around and closes on Escape", async () => {
    const { onChange, user, input } = renderPick([], 2);

    await user.click(input);
    expect(shownOptions()).toEqual(["Almacén", "Bebidas"]);
    await user.keyboard("{ArrowDown}{ArrowDown}{ArrowDown}{Enter}");
    expect(onChange).toHaveBeenLastCalledWith([1]);
    await user.keyboard("{ArrowUp}{Enter}");
    expect(onChange).toHaveBeenLastCalledWith([2]);
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("listbox")).not.toBeInTheDocument();
    expect(input).toHaveAttribute("aria-expanded", "false");
  });

  it("Calendar marks the day selected alone", () => {
    render(
      <Calendar
        mode="single"
        locale={es}
        month={new Date(2025, 0, 1)}
        selected={new Date(2025, 0, 15)}
      />,
    );
    const selected = screen
      .getAllByRole("button")
      .filter((button) => button.dataset.selectedSingle === "true");
    expect(selected.map((button) => button.textContent)).toEqual(["15"]);
    expect(screen.getByText("enero 2025")).toBeInTheDocument();
  });

  it("Dialog has its close button with the screen-reader text", () => {
    render(
      <Dialog open onOpenChange={() => {}}>
        <DialogContent>
          <DialogTitle>Cerrar caja</DialogTitle>
          <DialogDescription>Conteo a ciegas</DialogDescription>
        </DialogContent>
      </Dialog>,
    );
    const dialog = screen.getByRole("dialog", { name: "Cerrar caja" });
    expect(within(dialog).getByRole("button", { name: "Close" })).toBeInTheDocument();
  });
});
