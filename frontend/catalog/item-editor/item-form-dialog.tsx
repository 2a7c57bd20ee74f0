// The item editor: a dialog with the item's general data and, in tabs, its combo parts,
// variant groups, shops and stock. The form is filled once per opening, so lists that refetch
// in the background never wipe what the operator typed or the picture they chose.
import { useStore } from "@tanstack/react-form";
import { useEffect, useRef, useState } from "react";
import type { BackendClient } from "@/data/client";
import { useBranchesWithShops } from "@/data/branch/hooks";
import {
  useBusinessItems,
  useCategories,
  useComboComponents,
  useItemKinds,
  useItemVariantGroups,
  useVariantGroups,
} from "@/data/catalog/hooks";
import { Button } from "@/ui/button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/ui/dialog";
import { combinedRead, LoadFailure } from "@/ui/query-state";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/ui/tabs";
import { WriteInDoubtNotice } from "@/ui/write-in-doubt-notice";
import { ComboComponentsTab } from "./combo-components-tab";
import { ItemAvailabilityTab } from "./item-availability-tab";
import { ItemGeneralTab } from "./item-general-tab";
import {
  componentsFromRows,
  groupsFromItem,
  isComboKind,
  openingState,
  type EditableItem,
} from "./item-form";
import { ItemStockTab } from "./item-stock-tab";
import { ItemVariantsTab } from "./item-variants-tab";
import { useItemForm } from "./use-item-form";
import { useItemFormSubmit } from "./use-item-form-submit";

export interface ItemFormDialogProps {
  client: BackendClient;
  isDialogOpen: boolean;
  onOpenChange: (open: boolean) => void;
  businessId: number;
  initialData: EditableItem | null;
}

export function ItemFormDialog({
  client,
  isDialogOpen,
  onOpenChange,
  businessId,
  initialData,
}: ItemFormDialogProps) {
  const itemId = initialData?.id ?? null;
  const categories = useCategories(client, businessId);
  const kinds = useItemKinds(client);
  // Every item of the business is read only while the editor is open (combo candidates), so
  // the catalog list itself stays a paged read.
  const businessItems = useBusinessItems(client, isDialogOpen ? businessId : null);
  const branches = useBranchesWithShops(client, businessId);
  const variantGroups = useVariantGroups(client, businessId);
  const editsCombo =
    isDialogOpen && !!initialData && isComboKind(kinds.data ?? [], initialData.kind_id);
  const comboRows = useComboComponents(client, editsCombo ? itemId : null);
  const itemGroups = useItemVariantGroups(client, isDialogOpen ? itemId : null);

  const [pendingImage, setPendingImage] = useState<Blob | null>(null);
  const [preview, setPreview] = useState<string | null>(null);
  const [categoryCreation, setCategoryCreation] = useState(false);
  const [newCategoryName, setNewCategoryName] = useState("");
  const openingGroupIds = useRef<number[]>([]);
  const createdItemId = useRef<number | null>(null);
  const filled = useRef({ form: false, components: false, groups: false });

  const { submitForm, isSubmittingForm, inDoubt, saidRecorded, saidNotRecorded, editorClosed } =
    useItemFormSubmit(client, {
      businessId,
      itemId,
      storedImageUrl: initialData?.image_url ?? null,
      onSuccess: () => onOpenChange(false),
    });
  // What a save creates stays with the editor until it closes, so that a retry after a failure
  // further on finishes that item, category and those groups instead of creating them again. A
  // create whose answer never came is kept beyond it, with the writes in doubt: the next save of
  // the item looks for it first.
  const form = useItemForm((values, createdIds) =>
    submitForm({
      values,
      pendingImage,
      categoryCreation,
      newCategoryName,
      isCombo: isComboKind(kinds.data ?? [], values.kindId),
      openingGroupIds: openingGroupIds.current,
      createdItemId: createdItemId.current,
      onCreated: (record) => {
        if (record.kind === "item") createdItemId.current = record.id;
        if (record.kind === "category") {
          createdIds.category(record.id);
          setCategoryCreation(false);
          setNewCategoryName("");
        }
        if (record.kind === "group") {
          createdIds.group(record.index, record.id);
          openingGroupIds.current = [...openingGroupIds.current, record.id];
        }
      },
    }),
  );
  const kindId = useStore(form.store, (state) => state.values.kindId);
  const canSubmit = useStore(form.store, (state) => state.canSubmit);
  const isCombo = isComboKind(kinds.data ?? [], kindId);

  const listsReady = !categories.isPending && !kinds.isPending && !branches.isPending;
  useEffect(() => {
    if (!isDialogOpen) {
      filled.current = { form: false, components: false, groups: false };
      editorClosed();
      return;
    }
    if (filled.current.form || !listsReady) return;
    filled.current.form = true;
    const opening = openingState(initialData, {
      kinds: kinds.data ?? [],
      categories: categories.data ?? [],
      branches: branches.data ?? [],
    });
    // The opening values are not made the form's defaults: the next render would put the
    // defaults given to the form hook back over them.
    form.reset(opening.values, { keepDefaultValues: true });
    setPreview(opening.preview);
    setPendingImage(null);
    setCategoryCreation(opening.categoryCreation);
    setNewCategoryName("");
    openingGroupIds.current = [];
    createdItemId.current = null;
  }, [
    isDialogOpen,
    listsReady,
    initialData,
    kinds.data,
    categories.data,
    branches.data,
    form,
    editorClosed,
  ]);

  useEffect(() => {
    if (!filled.current.form || filled.current.components || !comboRows.data) return;
    filled.current.components = true;
    form.setFieldValue("components", componentsFromRows(comboRows.data));
  }, [comboRows.data, form, listsReady]);

  useEffect(() => {
    if (!filled.current.form || filled.current.groups || !itemGroups.data) return;
    filled.current.groups = true;
    const groups = groupsFromItem(itemGroups.data);
    form.setFieldValue("modifierGroups", groups.modifierGroups);
    form.setFieldValue("customModifiers", groups.customModifiers);
    openingGroupIds.current = groups.customModifiers.flatMap((group) =>
      group.id ? [group.id] : [],
    );
  }, [itemGroups.data, form, listsReady]);

  // An edited item is saved only once its groups (and a combo's parts) are in the form:
  // saving earlier would send empty lists and strip them.
  const relationsLoaded = !itemId || (itemGroups.isSuccess && (!editsCombo || comboRows.isSuccess));
  // Saving stays off while they are missing, so the editor says why and offers to read again.
  const relations = combinedRead(itemGroups, comboRows);

  const tabs = [
    "Detalles",
    ...(isCombo ? ["Productos"] : []),
    "Variantes",
    "Disponibilidad",
    ...(itemId ? ["Stock"] : []),
  ];

  return (
    <Dialog
      open={isDialogOpen}
      onOpenChange={(open) => {
        if (!open) form.reset();
        onOpenChange(open);
      }}
    >
      <DialogContent className="flex max-h-[90vh] flex-col sm:max-w-[550px]">
        <DialogHeader>
          <DialogTitle>{itemId ? "Editar Artículo" : "Nuevo Artículo"}</DialogTitle>
          <DialogDescription>
            {itemId ? "Modifica los detalles." : "Registra un nuevo artículo."}
          </DialogDescription>
        </DialogHeader>
        <form
          noValidate
          className="flex min-h-0 flex-1 flex-col gap-4"
          onSubmit={(event) => {
            event.preventDefault();
            void form.handleSubmit();
          }}
        >
          <Tabs defaultValue="Detalles" className="min-h-0 flex-1">
            <TabsList
              className="grid w-full"
              style={{ gridTemplateColumns: `repeat(${String(tabs.length)}, minmax(0, 1fr))` }}
            >
              {tabs.map((tab) => (
                <TabsTrigger key={tab} value={tab}>
                  {tab}
                </TabsTrigger>
              ))}
            </TabsList>
            <div className="min-h-0 flex-1 overflow-y-auto pr-1">
              <TabsContent value="Detalles">
                <ItemGeneralTab
                  form={form}
                  client={client}
                  businessId={businessId}
                  isEditing={!!itemId}
                  saving={isSubmittingForm}
                  kinds={kinds.data ?? []}
                  categories={categories.data ?? []}
                  preview={preview}
                  onPictureCropped={(file, aspect) => {
                    setPendingImage(file);
                    setPreview(URL.createObjectURL(file));
                    form.setFieldValue("image_aspect_ratio", aspect);
                  }}
                  onPictureRemoved={() => {
                    setPendingImage(null);
                    setPreview(null);
                  }}
                  categoryCreation={categoryCreation}
                  onCategoryCreationChange={(on) => {
                    setCategoryCreation(on);
                    if (!on) setNewCategoryName("");
                  }}
                  newCategoryName={newCategoryName}
                  onNewCategoryNameChange={setNewCategoryName}
                />
              </TabsContent>
              {isCombo && (
                <TabsContent value="Productos">
                  <ComboComponentsTab
                    form={form}
                    globalProducts={businessItems.data ?? []}
                    kinds={kinds.data ?? []}
                  />
                </TabsContent>
              )}
              <TabsContent value="Variantes">
                {variantGroups.isError && (
                  <LoadFailure
                    message="No se pudieron cargar las variantes globales del negocio."
                    read={variantGroups}
                  />
                )}
                <ItemVariantsTab
                  form={form}
                  variantGroups={variantGroups.data ?? []}
                  groupsRead={relationsLoaded}
                />
              </TabsContent>
              <TabsContent value="Disponibilidad">
                <ItemAvailabilityTab form={form} branches={branches.data ?? []} />
              </TabsContent>
              {itemId && (
                <TabsContent value="Stock">
                  <ItemStockTab client={client} itemId={itemId} />
                </TabsContent>
              )}
            </div>
          </Tabs>
          {relations.isError && (
            <LoadFailure
              className="rounded-md border border-destructive/30 p-3"
              message={
                editsCombo
                  ? "No se pudieron cargar las variantes y los productos del combo de este artículo. Sin ellos no se puede guardar."
                  : "No se pudieron cargar las variantes de este artículo. Sin ellas no se puede guardar."
              }
              read={relations}
            />
          )}
          {inDoubt && (
            <WriteInDoubtNotice
              message={inDoubt.message}
              disabled={isSubmittingForm}
              onRecorded={saidRecorded}
              onSendAgain={() => {
                saidNotRecorded();
                void form.handleSubmit();
              }}
            />
          )}
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancelar
            </Button>
            <Button type="submit" disabled={isSubmittingForm || !canSubmit || !relationsLoaded}>
              {isSubmittingForm ? "Guardando..." : itemId ? "Actualizar" : "Crear"}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
