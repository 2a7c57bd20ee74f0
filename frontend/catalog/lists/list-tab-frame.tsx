// The frame the category, price-list and variant-group tabs share: heading, add button, a
// spinner while loading, the failure with a retry, the empty card and the grid of cards; plus the
// dialog state, the edit/delete buttons and the confirmed delete those tabs have in common.
import { Loader2, Pencil, Plus, Trash2 } from "lucide-react";
import { useState, type ReactNode } from "react";
import { toast } from "@/ui/toast";
import { Button } from "@/ui/button";
import { mergeClassNames } from "@/ui/merge-class-names";
import { QueryState, type ReadState } from "@/ui/query-state";
import { errorTextOr } from "@/data/domain";

export interface ListTabTexts {
  heading: string;
  line: string;
  addButton: string;
  loadFailure: string;
  empty: string;
  emptyButton: string;
}

function ListTabFrame({
  texts,
  read,
  isEmpty,
  onAdd,
  gridClassName,
  children,
}: {
  texts: ListTabTexts;
  read: ReadState;
  isEmpty: boolean;
  onAdd: () => void;
  gridClassName: string;
  children: ReactNode;
}) {
  const body = (
    <QueryState
      read={read}
      loading={
        <div className="flex justify-center py-10" aria-label="Cargando">
          <Loader2 className="size-6 animate-spin text-muted-foreground" />
        </div>
      }
      failure={texts.loadFailure}
      isEmpty={isEmpty}
      empty={
        <div className="flex flex-col items-center gap-3 rounded-xl border border-dashed p-10 text-center">
          <p className="text-muted-foreground">{texts.empty}</p>
          <Button variant="outline" onClick={onAdd}>
            {texts.emptyButton}
          </Button>
        </div>
      }
    >
      <div className={mergeClassNames("grid gap-4", gridClassName)}>{children}</div>
    </QueryState>
  );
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

/** What a list tab hands its create/edit dialog: open while an entry (or a new one) is edited. */
export interface ListEntryDialogProps<T> {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  initialData: T | null;
}

/** A list tab: the frame around the entries' cards, and the dialog that creates or edits one. */
export function ListTab<T extends { id: number }>({
  texts,
  query,
  gridClassName,
  renderCard,
  renderDialog,
}: {
  texts: ListTabTexts;
  query: ReadState & { data?: T[] };
  gridClassName: string;
  renderCard: (entry: T, edit: () => void) => ReactNode;
  renderDialog: (props: ListEntryDialogProps<T>) => ReactNode;
}) {
  const [dialog, setDialog] = useState<{ entry: T | null } | null>(null);
  const rows = query.data ?? [];
  return (
    <>
      <ListTabFrame
        texts={texts}
        read={query}
        isEmpty={rows.length === 0}
        onAdd={() => setDialog({ entry: null })}
        gridClassName={gridClassName}
      >
        {rows.map((entry) => renderCard(entry, () => setDialog({ entry })))}
      </ListTabFrame>
      {renderDialog({
        open: dialog !== null,
        onOpenChange: (open) => {
          if (!open) setDialog(null);
        },
        initialData: dialog?.entry ?? null,
      })}
    </>
  );
}

/** The icon buttons of an entry's card; delete only where the list allows it. */
export function EntryActions({
  name,
  onEdit,
  onDelete,
}: {
  name: string;
  onEdit: () => void;
  onDelete?: () => void;
}) {
  const edit = (
    <Button variant="ghost" size="icon" aria-label={`Editar ${name}`} onClick={onEdit}>
      <Pencil />
    </Button>
  );
  if (!onDelete) return edit;
  return (
    <div className="flex gap-1">
      {edit}
      <Button variant="ghost" size="icon" aria-label={`Eliminar ${name}`} onClick={onDelete}>
        <Trash2 />
      </Button>
    </div>
  );
}

/** Asks before deleting, then says how the delete went. */
export function confirmAndDelete(
  question: string,
  remove: () => Promise<unknown>,
  texts: { done: string; failed: string },
): void {
  if (!window.confirm(question)) return;
  remove().then(
    () => toast.success(texts.done),
    (error: unknown) => toast.error(errorTextOr(error, texts.failed)),
  );
}
