// One dialog for the two lists whose entries are only a name (categories and price lists):
// the texts differ, the behaviour is the same.
import { Loader2 } from "lucide-react";
import { useState } from "react";
import { toast } from "@/ui/toast";
import { Button } from "@/ui/button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/ui/dialog";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { errorTextOr } from "@/data/domain";

export interface NameDialogTexts {
  editTitle: string;
  newTitle: string;
  placeholder: string;
  emptyName: string;
  renamed: string;
  renameFailed: string;
  created: string;
  createFailed: string;
  createButton: string;
}

export interface NamedEntry {
  id: number;
  name: string;
}

export function NameDialog({
  texts,
  open,
  onOpenChange,
  initialData,
  rename,
  create,
  pending,
}: {
  texts: NameDialogTexts;
  open: boolean;
  onOpenChange: (open: boolean) => void;
  initialData: NamedEntry | null;
  rename: (params: { id: number; name: string }) => Promise<unknown>;
  create: (name: string) => Promise<unknown>;
  pending: boolean;
}) {
  const [name, setName] = useState("");
  const [openedFor, setOpenedFor] = useState<{ open: boolean; entry: NamedEntry | null }>();
  if (openedFor?.open !== open || openedFor.entry !== initialData) {
    setOpenedFor({ open, entry: initialData });
    if (open) setName(initialData?.name ?? "");
  }

  async function submit() {
    const trimmed = name.trim();
    if (!trimmed) {
      toast.error(texts.emptyName);
      return;
    }
    try {
      if (initialData) await rename({ id: initialData.id, name: trimmed });
      else await create(trimmed);
      toast.success(initialData ? texts.renamed : texts.created);
      onOpenChange(false);
    } catch (error) {
      const fallback = initialData ? texts.renameFailed : texts.createFailed;
      toast.error(errorTextOr(error, fallback));
    }
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>{initialData ? texts.editTitle : texts.newTitle}</DialogTitle>
          <DialogDescription className="sr-only">
            {initialData ? texts.editTitle : texts.newTitle}
          </DialogDescription>
        </DialogHeader>
        <form
          className="grid gap-4"
          onSubmit={(event) => {
            event.preventDefault();
            void submit();
          }}
        >
          <div className="grid gap-2">
            <Label htmlFor="entry-name">Nombre</Label>
            <Input
              id="entry-name"
              placeholder={texts.placeholder}
              value={name}
              onChange={(event) => setName(event.target.value)}
            />
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancelar
            </Button>
            <Button type="submit" disabled={pending}>
              {pending && <Loader2 className="animate-spin" />}
              {initialData ? "Guardar Cambios" : texts.createButton}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
