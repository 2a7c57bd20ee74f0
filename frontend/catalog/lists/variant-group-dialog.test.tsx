import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "@/ui/toast";
import { afterEach, describe, expect, it, vi } from "vitest";
import { MoneyInputError } from "@/data/domain";
import { records } from "@/test/backend-records";
import { createFetchFake, createTestClient } from "@/test/fetch-fake";
import { createQueryWrapper } from "@/test/query-wrapper";
import { VariantGroupDialog } from "./variant-group-dialog";

afterEach(() => {
  vi.restoreAllMocks();
});

function renderDialog() {
  const fake = createFetchFake();
  fake.route("POST", /\/rest\/v1\/VariantGroup\b/, {
    status: 201,
    body: records.variantGroup({ id: 4, business_id: 1, name: "Extras" }),
  });
  fake.route("POST", /\/rest\/v1\/VariantOption\b/, { status: 201, body: null });
  vi.spyOn(toast, "success").mockImplementation(() => "");
  const onOpenChange = vi.fn();
  render(
    <VariantGroupDialog
      client={createTestClient(fake)}
      open
      onOpenChange={onOpenChange}
      businessId={1}
      initialData={null}
    />,
    { wrapper: createQueryWrapper().wrapper },
  );
  return { fake, onOpenChange };
}

describe("the variant group dialog's extra price", () => {
  it.each([
    ["2.5", 250],
    ["2,50", 250],
    ["1.500", 150_000],
    ["-0,5", -50],
  ])("saves %j as %i cents", async (typed, cents) => {
    const user = userEvent.setup();
    const { fake, onOpenChange } = renderDialog();
    await user.type(screen.getByLabelText("Nombre de la variante"), "Extras");
    await user.type(screen.getByLabelText("Nombre de Opción"), "Queso");
    const extra = screen.getByLabelText("Precio Extra ($)");
    await user.clear(extra);
    await user.type(extra, typed);
    expect(extra).toHaveValue(typed);
    await user.click(screen.getByRole("button", { name: "Crear" }));

    await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
    const options = fake.requests.find((request) => request.url.includes("VariantOption"));
    expect(options?.body).toEqual([expect.objectContaining({ name: "Queso", price_delta: cents })]);
  });

  it("never saves a text it cannot read one way only, and says why beside it", async () => {
    const user = userEvent.setup();
    const { fake } = renderDialog();
    await user.type(screen.getByLabelText("Nombre de la variante"), "Extras");
    await user.type(screen.getByLabelText("Nombre de Opción"), "Queso");
    const extra = screen.getByLabelText("Precio Extra ($)");
    await user.clear(extra);
    await user.type(extra, "1.2.5");
    expect(screen.getByRole("alert")).toHaveTextContent(MoneyInputError.AMBIGUOUS_POINT);
    await user.click(screen.getByRole("button", { name: "Crear" }));
    expect(fake.requests).toEqual([]);
  });
});
