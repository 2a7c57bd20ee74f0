import { act, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { z } from "zod";
import { Button } from "./button";
import { Calendar } from "./calendar";
import { FieldError } from "./field";
import { useAppForm } from "./form/form-hook";
import { mergeClassNames } from "./merge-class-names";
import { Sidebar, SidebarProvider, useSidebar } from "./sidebar";

describe("mergeClassNames", () => {
  it.each([
    [["a", undefined, null, { c: true, d: false }, ["e"]], "a c e"],
    [["h-9 px-4", "h-12"], "px-4 h-12"],
    [["text-sm text-muted-foreground", "text-destructive"], "text-sm text-destructive"],
  ])("%j", (classes, expected) => {
    expect(mergeClassNames(...classes)).toBe(expected);
  });
});

describe("Button", () => {
  it("lets a passed class replace its variant's conflicting one", () => {
    render(<Button className="h-14">Cobrar</Button>);
    const button = screen.getByRole("button", { name: "Cobrar" });
    expect(button).toHaveClass("h-14", "px-4", "bg-primary");
    expect(button).not.toHaveClass("h-9");
  });
});

describe("Calendar", () => {
  it("speaks the shop's Spanish, weeks starting on Monday", () => {
    render(<Calendar mode="single" defaultMonth={new Date(2026, 11, 1)} />);
    const grid = screen.getByRole("grid", { name: /diciembre 2026/i });
    const weekdays = [...grid.querySelectorAll("th")].map((head) =>
      head.getAttribute("aria-label"),
    );
    expect(weekdays.slice(0, 2)).toEqual(["lunes", "martes"]);
    expect(screen.getByRole("button", { name: "Ir al mes anterior" })).toBeVisible();
  });
});

describe("FieldError", () => {
  it.each([
    [
      [{ message: "A" }, { message: "A" }, { message: "B" }],
      ["A", "B"],
    ],
    [[undefined, { message: "B" }, {}], ["B"]],
  ])("lists each message once", (errors, messages) => {
    render(<FieldError errors={errors} />);
    const alert = screen.getByRole("alert");
    if (messages.length === 1) {
      expect(alert).toHaveTextContent(messages[0] ?? "");
      expect(screen.queryByRole("listitem")).toBeNull();
    } else {
      expect(screen.getAllByRole("listitem").map((item) => item.textContent)).toEqual(messages);
    }
  });

  it("renders nothing without errors and its children when given", () => {
    const { container } = render(<FieldError errors={[]} />);
    expect(container).toBeEmptyDOMElement();
    render(<FieldError errors={[{ message: "A" }]}>Propio</FieldError>);
    expect(screen.getByRole("alert")).toHaveTextContent("Propio");
  });
});

describe("sidebar", () => {
  afterEach(() => {
    document.cookie = "sidebar_state=; path=/; max-age=0";
    window.innerWidth = 1024;
  });

  function Toggle() {
    const { toggleSidebar, state } = useSidebar();
    return <button onClick={toggleSidebar}>{state}</button>;
  }

  it("starts open whatever the cookie says and writes the cookie on every toggle", async () => {
    document.cookie = "sidebar_state=false; path=/";
    const user = userEvent.setup();
    render(
      <SidebarProvider>
        <Toggle />
      </SidebarProvider>,
    );
    const button = screen.getByRole("button");
    expect(button).toHaveTextContent("expanded");

    await user.click(button);
    expect(document.cookie).toBe("sidebar_state=false");
    expect(button).toHaveTextContent("collapsed");

    fireEvent.keyDown(window, { key: "b", ctrlKey: true });
    expect(document.cookie).toBe("sidebar_state=true");
    expect(button).toHaveTextContent("expanded");
  });

  it("becomes a sheet on a narrow window, closed until toggled", async () => {
    const user = userEvent.setup();
    render(
      <SidebarProvider>
        <Sidebar>
          <p>Menú</p>
        </Sidebar>
        <Toggle />
      </SidebarProvider>,
    );
    expect(screen.getByText("Menú")).toBeInTheDocument();

    act(() => {
      window.innerWidth = 700;
      window.dispatchEvent(new Event("resize"));
    });
    expect(screen.queryByText("Menú")).toBeNull();

    await user.click(screen.getByRole("button"));
    expect(screen.getByRole("dialog")).toHaveTextContent("Menú");
    expect(screen.getByText("Displays the mobile sidebar.")).toBeInTheDocument();
  });

  it("refuses useSidebar outside a provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => render(<Toggle />)).toThrow("useSidebar must be used within a SidebarProvider.");
  });
});

describe("useAppForm", () => {
  const schema = z.object({ name: z.string().min(1, "El nombre es obligatorio") });

  function NameForm({ onSave }: { onSave: (value: { name: string }) => void }) {
    const form = useAppForm({
      defaultValues: { name: "" },
      validators: { onSubmit: schema },
      onSubmit: ({ value }) => onSave(value),
    });
    return (
      <form
        onSubmit={(event) => {
          event.preventDefault();
          void form.handleSubmit();
        }}
      >
        <form.AppField name="name">
          {(field) => (
            <>
              <field.Input
                aria-label="Nombre"
                value={field.state.value}
                onChange={(event) => field.handleChange(event.target.value)}
                onBlur={field.handleBlur}
              />
              <FieldError errors={field.state.meta.errors} />
            </>
          )}
        </form.AppField>
        <form.AppForm>
          <form.Button type="submit">Guardar</form.Button>
        </form.AppForm>
      </form>
    );
  }

  it("shows the schema's message under the field and submits once valid", async () => {
    const user = userEvent.setup();
    const saved: unknown[] = [];
    render(<NameForm onSave={(value) => saved.push(value)} />);

    await user.click(screen.getByRole("button", { name: "Guardar" }));
    expect(await screen.findByRole("alert")).toHaveTextContent("El nombre es obligatorio");
    expect(saved).toEqual([]);

    await user.type(screen.getByRole("textbox", { name: "Nombre" }), "Ana");
    await user.click(screen.getByRole("button", { name: "Guardar" }));
    expect(saved).toEqual([{ name: "Ana" }]);
  });
});
