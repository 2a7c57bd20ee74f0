// The pixel work of the crop dialog: the starting frame for an aspect, and the cropped
// region of the shown picture drawn at the picture's own resolution as JPEG data.
import type { PercentCrop, PixelCrop } from "react-image-crop";

const STARTING_WIDTH = 0.9;
const JPEG_QUALITY = 0.85;

// A frame 90 % as wide as the shown picture with the given shape (square when the aspect is
// free), cut to the picture's height when it would be taller, centred; in per cent of the
// shown picture.
export function startingFrame(
  shownWidth: number,
  shownHeight: number,
  aspect: number,
): PercentCrop {
  const shape = aspect > 0 ? aspect : 1;
  let width = shownWidth * STARTING_WIDTH;
  let height = width / shape;
  if (height > shownHeight) {
    height = shownHeight;
    width = height * shape;
  }
  return {
    unit: "%",
    x: ((shownWidth - width) / 2 / shownWidth) * 100,
    y: ((shownHeight - height) / 2 / shownHeight) * 100,
    width: (width / shownWidth) * 100,
    height: (height / shownHeight) * 100,
  };
}

// The same frame in pixels of the shown picture, as the crop widget reports a completed crop.
export function toPixelFrame(
  frame: PercentCrop,
  shownWidth: number,
  shownHeight: number,
): PixelCrop {
  return {
    unit: "px",
    x: (frame.x * shownWidth) / 100,
    y: (frame.y * shownHeight) / 100,
    width: (frame.width * shownWidth) / 100,
    height: (frame.height * shownHeight) / 100,
  };
}

// The shown picture may be scaled down from its natural size, and a high-density display
// draws more pixels than CSS pixels: the canvas takes both into account so nothing is lost.
export function cropImageToBlob(image: HTMLImageElement, crop: PixelCrop): Promise<Blob> {
  const canvas = document.createElement("canvas");
  const context = canvas.getContext("2d");
  if (!context) return Promise.reject(new Error("No 2d context"));

  const scaleX = image.naturalWidth / image.width;
  const scaleY = image.naturalHeight / image.height;
  const ratio = window.devicePixelRatio || 1;
  canvas.width = Math.floor(crop.width * scaleX * ratio);
  canvas.height = Math.floor(crop.height * scaleY * ratio);
  context.scale(ratio, ratio);
  context.imageSmoothingQuality = "high";

  const sourceWidth = crop.width * scaleX;
  const sourceHeight = crop.height * scaleY;
  context.drawImage(
    image,
    crop.x * scaleX,
    crop.y * scaleY,
    sourceWidth,
    sourceHeight,
    0,
    0,
    sourceWidth,
    sourceHeight,
  );
  return new Promise((resolve, reject) => {
    canvas.toBlob(
      (blob) => (blob ? resolve(blob) : reject(new Error("Canvas is empty"))),
      "image/jpeg",
      JPEG_QUALITY,
    );
  });
}
