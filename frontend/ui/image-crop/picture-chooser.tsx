// Chooses a picture file and crops it: `choose` opens the file chooser, `chooser` (the hidden
// file box and the crop dialog) goes anywhere in the page; `accepts` may turn a chosen file
// down before it is read.
import { useRef, useState, type ReactNode } from "react";
import { ImageCropDialog, type AspectRatioOption } from "./image-crop-dialog";

export function usePictureChooser({
  aspectRatios,
  fileName,
  accepts = () => true,
  onCropped,
  inputTestId,
}: {
  aspectRatios: readonly AspectRatioOption[];
  // The name of the cropped file, a JPEG.
  fileName: string;
  accepts?: (file: File) => boolean;
  onCropped: (file: File, aspect: number) => void;
  inputTestId?: string;
}): { choose: () => void; chooser: ReactNode } {
  const fileBox = useRef<HTMLInputElement>(null);
  const [source, setSource] = useState<string | null>(null);

  function read(file: File | undefined) {
    // Emptied so that the same file can be chosen again.
    if (fileBox.current) fileBox.current.value = "";
    if (!file || !accepts(file)) return;
    const reader = new FileReader();
    reader.onload = () => setSource(typeof reader.result === "string" ? reader.result : null);
    reader.readAsDataURL(file);
  }

  function choose() {
    fileBox.current?.click();
  }

  const chooser = (
    <>
      <input
        ref={fileBox}
        type="file"
        accept="image/*"
        hidden
        data-testid={inputTestId}
        onChange={(event) => read(event.target.files?.[0])}
      />
      <ImageCropDialog
        isOpen={source !== null}
        onOpenChange={(open) => {
          if (!open) setSource(null);
        }}
        imageSrc={source}
        aspectRatios={aspectRatios}
        onCropComplete={(blob, aspect) =>
          onCropped(new File([blob], fileName, { type: "image/jpeg" }), aspect)
        }
      />
    </>
  );
  return { choose, chooser };
}
