// The picture of a product on every surface of the sales screen: its own, else the public
// product-image service's picture of its barcode; one that fails to load is hidden and
// uncovers the placeholder drawn behind it.
import { Package } from "lucide-react";
import { useState } from "react";
import { productImageBaseUrl } from "@/data/env";
import { mergeClassNames } from "@/ui/merge-class-names";
import type { CartItem } from "./cart/types";

type PictureItem = Pick<CartItem, "image_url" | "barcode" | "global_item" | "name">;

export function productPictureUrl(item: PictureItem): string | null {
  if (item.image_url) return item.image_url;
  const barcode = item.global_item?.barcode || item.barcode;
  return barcode ? `${productImageBaseUrl}/productos/${encodeURIComponent(barcode)}.jpg` : null;
}

export function ProductPicture({ item, className }: { item: PictureItem; className?: string }) {
  const url = productPictureUrl(item);
  const [failedUrl, setFailedUrl] = useState<string | null>(null);
  return (
    <div
      className={mergeClassNames(
        "relative flex items-center justify-center overflow-hidden rounded-md bg-muted",
        className,
      )}
    >
      <Package className="size-1/3 text-muted-foreground/50" aria-hidden />
      {url && failedUrl !== url && (
        <img
          src={url}
          alt={item.name}
          loading="lazy"
          className="absolute inset-0 size-full object-contain"
          onError={() => setFailedUrl(url)}
        />
      )}
    </div>
  );
}
