import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { createFetchFake, createTestClient } from "@/test/fetch-fake";
import { createQueryWrapper } from "@/test/query-wrapper";
import { GlobalCatalogsView } from "./integrations-page";

describe("the global catalogs", () => {
  it("counts a subscription to a catalog no longer listed, and unsubscribes from the open details", async () => {
    const user = userEvent.setup();
    const fake = createFetchFake();
    const plugin = (id: number, name: string) => ({
      id,
      name,
      description: `Productos de ${name}`,
      preview_url: null,
      is_active: true,
    });
    fake.route("GET", /\/GlobalPlugin\?/, {
      body: [plugin(1, "Almacén"), plugin(2, "Ferretería")],
    });
    let subscriptions = [
      { business_id: 1, plugin_id: 1 },
      { business_id: 1, plugin_id: 9 },
    ];
    fake.route("GET", /\/BusinessPluginSubscription\?/, () => ({ body: subscriptions }));
    fake.route("DELETE", /\/BusinessPluginSubscription\?/, () => {
      subscriptions = subscriptions.filter((row) => row.plugin_id !== 1);
      return { status: 204 };
    });
    render(<GlobalCatalogsView client={createTestClient(fake)} businessId={1} />, {
      wrapper: createQueryWrapper().wrapper,
    });

    await user.click(await screen.findByRole("tab", { name: "Instaladas (2)" }));
    expect(screen.getAllByRole("heading", { level: 3 }).map((title) => title.textContent)).toEqual([
      "Almacén",
    ]);

    await user.click(screen.getByRole("button", { name: "Leer más" }));
    const details = screen.getByRole("dialog");
    expect(within(details).getByText("Plugin Activado")).toBeInTheDocument();
    await user.click(within(details).getByRole("switch", { name: "Suscripción" }));

    await within(details).findByText("Plugin Desactivado");
    expect(within(details).getByRole("switch", { name: "Suscripción" })).not.toBeChecked();
    // The page behind the open details is hidden from the accessibility tree.
    await waitFor(() =>
      expect(screen.getByRole("tab", { name: "Instaladas (1)", hidden: true })).toBeInTheDocument(),
    );
  });
});
