// Crops a chosen picture before it is uploaded: the caller offers the aspect ratios, the
// operator adjusts the frame, and the cropped picture comes back as JPEG data.
import { useRef, useState, type ReactNode } from "react";
import ReactCrop, { type PercentCrop, type PixelCrop } from "react-image-crop";
import "react-image-crop/dist/ReactCrop.css";
import { Button } from "../button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "../dialog";
import { cropImageToBlob, startingFrame, toPixelFrame } from "./crop-image";

export interface AspectRatioOption {
  label: string;
  // Width over height; 0 or absent leaves the frame free.
  value?: number;
  icon?: ReactNode;
}

export interface ImageCropDialogProps {
  isOpen: boolean;
  onOpenChange: (open: boolean) => void;
  imageSrc: string | null | undefined;
  onCropComplete: (data: Blob, aspect: number) => void;
  aspectRatios: readonly AspectRatioOption[];
  title?: string;
}

function firstAspect(aspectRatios: readonly AspectRatioOption[]): number {
  return aspectRatios.length > 0 ? (aspectRatios[0]?.value ?? 0) : 1;
}

export function ImageCropDialog({
  isOpen,
  onOpenChange,
  imageSrc,
  onCropComplete,
  aspectRatios,
  title = "Recortar Imagen",
}: ImageCropDialogProps) {
  const imageRef = useRef<HTMLImageElement>(null);
  const [crop, setCrop] = useState<PercentCrop>();
  const [completedCrop, setCompletedCrop] = useState<PixelCrop>();
  const [aspect, setAspect] = useState(() => firstAspect(aspectRatios));
  const [processing, setProcessing] = useState(false);

  // A new picture starts without a frame until it has loaded and got its own.
  const [shownSource, setShownSource] = useState(imageSrc);
  if (shownSource !== imageSrc) {
    setShownSource(imageSrc);
    setCrop(undefined);
    setCompletedCrop(undefined);
  }
  const [offered, setOffered] = useState(aspectRatios);
  if (offered !== aspectRatios) {
    setOffered(aspectRatios);
    if (aspectRatios.length > 0) setAspect(firstAspect(aspectRatios));
  }

  // The widget reports a completed crop only after a drag, so a fresh frame is reported here.
  function placeFrame(image: HTMLImageElement, frameAspect: number) {
    const frame = startingFrame(image.width, image.height, frameAspect);
    setCrop(frame);
    setCompletedCrop(toPixelFrame(frame, image.width, image.height));
  }

  function chooseAspect(value: number) {
    setAspect(value);
    if (value !== 0 && imageRef.current) placeFrame(imageRef.current, value);
  }

  async function applyCrop() {
    const image = imageRef.current;
    if (!image || !completedCrop?.width || !completedCrop.height) return;
    setProcessing(true);
    try {
      const data = await cropImageToBlob(image, completedCrop);
      onCropComplete(data, aspect || 1);
      onOpenChange(false);
    } catch (error) {
      console.error("Error al recortar la imagen", error);
    } finally {
      setProcessing(false);
    }
  }

  return (
    <Dialog open={isOpen} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-2xl">
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription className="sr-only">{title}</DialogDescription>
        </DialogHeader>
        {imageSrc && (
          <div className="flex flex-col gap-4">
            {aspectRatios.length > 1 && (
              <div className="flex flex-wrap justify-center gap-2">
                {aspectRatios.map((option) => {
                  const value = option.value ?? 0;
                  return (
                    <Button
                      key={option.label}
                      type="button"
                      size="sm"
                      variant={value === aspect ? "default" : "outline"}
                      onClick={() => chooseAspect(value)}
                    >
                      {option.icon}
                      <span className={option.icon ? "hidden sm:inline" : undefined}>
                        {option.label}
                      </span>
                    </Button>
                  );
                })}
              </div>
            )}
            <div className="flex justify-center">
              <ReactCrop
                crop={crop}
                aspect={aspect || undefined}
                onChange={(_pixels, percent) => setCrop(percent)}
                onComplete={(pixels) => setCompletedCrop(pixels)}
              >
                <img
                  ref={imageRef}
                  src={imageSrc}
                  alt="Crop preview"
                  className="max-h-[60vh] object-contain md:max-h-[400px]"
                  onLoad={(event) => placeFrame(event.currentTarget, aspect)}
                />
              </ReactCrop>
            </div>
          </div>
        )}
        <DialogFooter>
          <Button
            type="button"
            variant="outline"
            disabled={processing}
            onClick={() => onOpenChange(false)}
          >
            Cancelar
          </Button>
          <Button
            type="button"
            disabled={!completedCrop || processing}
            onClick={() => void applyCrop()}
          >
            {processing ? "Procesando..." : "Aplicar Recorte"}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
