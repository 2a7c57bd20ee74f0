// The frame the category, price-list and variant-group tabs share: heading, add button, a
// spinner while loading, the failure text, the empty card and the grid of cards.
import { Loader2, Plus } from "lucide-react";
import type { ReactNode } from "react";
import { Button } from "@/ui/button";
import { mergeClassNames } from "@/ui/merge-class-names";

export interface ListTabTexts {
  heading: string;
  line: string;
  addButton: string;
  loadFailure: string;
  empty: string;
  emptyButton: string;
}

export function ListTabFrame({
  texts,
  isLoading,
  failed,
  isEmpty,
  onAdd,
  gridClassName,
  children,
}: {
  texts: ListTabTexts;
  isLoading: boolean;
  failed: boolean;
  isEmpty: boolean;
  onAdd: () => void;
  gridClassName: string;
  children: ReactNode;
}) {
  let body: ReactNode;
  if (isLoading) {
    body = (
      <div className="flex justify-center py-10" aria-label="Cargando">
        <Loader2 className="size-6 animate-spin text-muted-foreground" />
      </div>
    );
  } else if (failed) {
    body = <p className="py-6 text-destructive">{texts.loadFailure}</p>;
  } else if (isEmpty) {
    body = (
      <div className="flex flex-col items-center gap-3 rounded-xl border border-dashed p-10 text-center">
        <p className="text-muted-foreground">{texts.empty}</p>
        <Button variant="outline" onClick={onAdd}>
          {texts.emptyButton}
        </Button>
      </div>
    );
  } else {
    body = <div className={mergeClassNames("grid gap-4", gridClassName)}>{children}</div>;
  }
  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div>
          <h2 className="text-xl font-semibold">{texts.heading}</h2>
          <p className="text-sm text-muted-foreground">{texts.line}</p>
        </div>
        <Button onClick={onAdd}>
          <Plus /> {texts.addButton}
        </Button>
      </div>
      {body}
    </div>
  );
}

export const FOUR_COLUMNS = "grid-cols-1 sm:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4";
export const THREE_COLUMNS = "grid-cols-1 sm:grid-cols-2 lg:grid-cols-3";
