import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { ImageCropDialog, type AspectRatioOption } from "./image-crop-dialog";

function renderDialog(imageSrc: string | null, aspectRatios: AspectRatioOption[]) {
  render(
    <ImageCropDialog
      isOpen
      onOpenChange={() => {}}
      imageSrc={imageSrc}
      onCropComplete={() => {}}
      aspectRatios={aspectRatios}
    />,
  );
}

const itemAspects = [
  { label: "Cuadrado", value: 1 },
  { label: "Vertical", value: 3 / 4 },
  { label: "Horizontal", value: 4 / 3 },
];

describe("ImageCropDialog", () => {
  it("without a picture shows only its title and footer, nothing to apply", () => {
    renderDialog(null, itemAspects);
    expect(screen.getByRole("heading", { name: "Recortar Imagen" })).toBeInTheDocument();
    expect(screen.queryByRole("img")).not.toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Cuadrado" })).not.toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Aplicar Recorte" })).toBeDisabled();
  });

  it("offers no aspect choice when there is only one", () => {
    renderDialog("data:image/png;base64,AAAA", [{ label: "Logo (1:1)", value: 1 }]);
    expect(screen.getByRole("img", { name: "Crop preview" })).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Logo (1:1)" })).not.toBeInTheDocument();
  });

  it("marks the chosen aspect, the first one to begin with", () => {
    renderDialog("data:image/png;base64,AAAA", itemAspects);
    const chosen = () =>
      itemAspects
        .map(({ label }) => screen.getByRole("button", { name: label }))
        .filter((button) => button.className.includes("bg-primary"))
        .map((button) => button.textContent);
    expect(chosen()).toEqual(["Cuadrado"]);
    fireEvent.click(screen.getByRole("button", { name: "Horizontal" }));
    expect(chosen()).toEqual(["Horizontal"]);
  });
});
