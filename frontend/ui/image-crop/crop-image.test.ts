import { afterEach, describe, expect, it, vi } from "vitest";
import { cropImageToBlob, startingFrame, toPixelFrame } from "./crop-image";

describe("startingFrame", () => {
  it.each([
    // shown width, shown height, aspect, frame in pixels [x, y, width, height]
    { shown: [400, 400], aspect: 1, pixels: [20, 20, 360, 360] },
    { shown: [400, 400], aspect: 4 / 3, pixels: [20, 65, 360, 270] },
    // The 3:4 frame 720 px wide would be 960 px tall: cut to the height.
    { shown: [800, 450], aspect: 3 / 4, pixels: [231.25, 0, 337.5, 450] },
    // A free aspect starts square.
    { shown: [1000, 600], aspect: 0, pixels: [200, 0, 600, 600] },
  ])("frames $shown with aspect $aspect", ({ shown, aspect, pixels }) => {
    const [width = 0, height = 0] = shown;
    const frame = toPixelFrame(startingFrame(width, height, aspect), width, height);
    expect([frame.x, frame.y, frame.width, frame.height].map((n) => Number(n.toFixed(6)))).toEqual(
      pixels,
    );
  });
});

describe("cropImageToBlob", () => {
  afterEach(() => {
    vi.restoreAllMocks();
    vi.unstubAllGlobals();
  });

  function fakeCanvas(blob: Blob | null) {
    const context = { scale: vi.fn(), drawImage: vi.fn(), imageSmoothingQuality: "low" };
    const canvas = {
      width: 0,
      height: 0,
      getContext: () => context,
      toBlob: vi.fn((done: (value: Blob | null) => void) => done(blob)),
    };
    const create = document.createElement.bind(document);
    vi.spyOn(document, "createElement").mockImplementation((tag: string) =>
      tag === "canvas" ? (canvas as unknown as HTMLCanvasElement) : create(tag),
    );
    return { canvas, context };
  }

  // A 1000 x 1000 picture shown at 400 x 400 px.
  const image = { naturalWidth: 1000, naturalHeight: 1000, width: 400, height: 400 };
  const crop = { unit: "px", x: 20, y: 20, width: 360, height: 360 } as const;

  it.each([
    { ratio: 1, size: 900 },
    { ratio: 1.5, size: 1350 },
  ])(
    "draws the region at the picture's resolution times pixel ratio $ratio",
    async ({ ratio, size }) => {
      vi.stubGlobal("devicePixelRatio", ratio);
      const jpeg = new Blob(["x"], { type: "image/jpeg" });
      const { canvas, context } = fakeCanvas(jpeg);

      await expect(cropImageToBlob(image as HTMLImageElement, crop)).resolves.toBe(jpeg);
      expect([canvas.width, canvas.height]).toEqual([size, size]);
      expect(context.scale).toHaveBeenCalledWith(ratio, ratio);
      expect(context.imageSmoothingQuality).toBe("high");
      expect(context.drawImage).toHaveBeenCalledWith(image, 50, 50, 900, 900, 0, 0, 900, 900);
      expect(canvas.toBlob).toHaveBeenCalledWith(expect.any(Function), "image/jpeg", 0.85);
    },
  );

  it("fails when the encoder returns nothing", async () => {
    fakeCanvas(null);
    await expect(cropImageToBlob(image as HTMLImageElement, crop)).rejects.toThrow(
      "Canvas is empty",
    );
  });
});
