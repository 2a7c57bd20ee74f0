import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { es } from "date-fns/locale";
import { describe, expect, it } from "vitest";
import { Calendar } from "./calendar";
import {
  Combobox,
  ComboboxContent,
  ComboboxEmpty,
  ComboboxInput,
  ComboboxItem,
  ComboboxList,
} from "./combobox";
import { Dialog, DialogContent, DialogDescription, DialogTitle } from "./dialog";

describe("widgets over the primitives", () => {
  it("Combobox filters its items as the operator types and says when none is left", async () => {
    const user = userEvent.setup();
    render(
      <Combobox items={["Almacén", "Bebidas", "Limpieza"]}>
        <ComboboxInput placeholder="Categoría" />
        <ComboboxContent>
          <ComboboxEmpty>Sin resultados</ComboboxEmpty>
          <ComboboxList>
            {(item: string) => (
              <ComboboxItem key={item} value={item}>
                {item}
              </ComboboxItem>
            )}
          </ComboboxList>
        </ComboboxContent>
      </Combobox>,
    );

    await user.type(screen.getByPlaceholderText("Categoría"), "beb");
    expect(screen.getAllByRole("option").map((option) => option.textContent)).toEqual(["Bebidas"]);
    await user.type(screen.getByPlaceholderText("Categoría"), "x");
    expect(screen.queryAllByRole("option")).toEqual([]);
    expect(screen.getByText("Sin resultados")).toBeVisible();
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
