// The item's picture: chosen from a file, cropped on the terminal, kept until the item is
// saved. A file that is no picture, or a crop over the upload limit, is refused at once.
import { ImageIcon, Upload } from "lucide-react";
import { toast } from "@/ui/toast";
import { Button } from "@/ui/button";
import type { AspectRatioOption } from "@/ui/image-crop/image-crop-dialog";
import { usePictureChooser } from "@/ui/image-crop/picture-chooser";
import { chosenPictureProblem, croppedPictureProblem } from "./picture";

const ITEM_ASPECTS: readonly AspectRatioOption[] = [
  { label: "Cuadrado", value: 1 },
  { label: "Vertical", value: 3 / 4 },
  { label: "Horizontal", value: 4 / 3 },
];

export function ItemImagePicker({
  preview,
  disabled,
  onCropped,
  onRemove,
}: {
  preview: string | null;
  disabled: boolean;
  onCropped: (file: File, aspect: number) => void;
  onRemove: () => void;
}) {
  const { choose, chooser } = usePictureChooser({
    aspectRatios: ITEM_ASPECTS,
    fileName: "product-image.jpg",
    accepts: (file) => {
      const problem = chosenPictureProblem(file);
      if (problem) toast.error(problem);
      return !problem;
    },
    onCropped: (file, aspect) => {
      const problem = croppedPictureProblem(file);
      if (problem) toast.error(problem);
      else onCropped(file, aspect);
    },
    inputTestId: "item-picture-chooser",
  });
  return (
    <div className="flex flex-col items-center gap-2">
      <button
        type="button"
        disabled={disabled}
        aria-label={preview ? "Cambiar foto" : "Subir foto"}
        onClick={choose}
        className="group relative flex min-h-32 min-w-32 max-w-64 items-center justify-center overflow-hidden rounded-lg border border-dashed bg-muted/40"
      >
        {preview ? (
          <>
            <img src={preview} alt="Foto del artículo" className="max-w-64 object-contain" />
            <span className="absolute inset-0 hidden items-center justify-center bg-black/40 text-white group-hover:flex">
              <ImageIcon className="size-6" />
            </span>
          </>
        ) : (
          <span className="flex flex-col items-center gap-1 text-sm text-muted-foreground">
            <Upload className="size-6" />
            Subir foto
          </span>
        )}
      </button>
      {chooser}
      {preview && (
        <Button type="button" variant="link" size="sm" disabled={disabled} onClick={onRemove}>
          Quitar foto
        </Button>
      )}
    </div>
  );
}
