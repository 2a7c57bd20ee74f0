import { render, screen } from "@testing-library/react";
import { toast as sonner } from "sonner";
import { afterEach, describe, expect, it } from "vitest";
import { toast } from "./toast";
import { Toaster } from "./toaster";

// Toasts live in the library's own store, which outlives a test.
afterEach(() => {
  sonner.dismiss();
});

describe("toasts raised before the library has arrived", () => {
  it("shows those raised before the host mounted, and a later toast replaces one of its id", async () => {
    toast.loading("Subiendo logo...", { id: "upload" });
    toast.error("Sin conexión");
    render(<Toaster />);

    expect(await screen.findByText("Sin conexión")).toBeInTheDocument();
    expect(screen.getByText("Subiendo logo...")).toBeInTheDocument();
    toast.success("Logo guardado", { id: "upload" });
    expect(await screen.findByText("Logo guardado")).toBeInTheDocument();
    expect(screen.queryByText("Subiendo logo...")).not.toBeInTheDocument();
  });
});
