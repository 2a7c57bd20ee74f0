// "Ajustes del Negocio": publish or withdraw the web store and edit the business's name, type,
// slug, description, logo and banner. Pictures are cropped here and uploaded on save.
import { revalidateLogic, useStore } from "@tanstack/react-form";
import { ImageIcon } from "lucide-react";
import { useEffect, useState, type ReactNode } from "react";
import { toast } from "@/ui/toast";
import { z } from "zod/mini";
import {
  useBusiness,
  useBusinessTypes,
  useUpdateBusiness,
  useUploadBusinessImage,
} from "@/data/business/hooks";
import type { Business, BusinessUpdate } from "@/data/business/types";
import { supabase } from "@/data/client";
import { getErrorMessage, ImageUploadType } from "@/data/domain";
import { webStoreBaseUrl } from "@/data/env";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { Badge } from "@/ui/badge";
import { Button } from "@/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/ui/card";
import { FieldError, type FieldErrorItem } from "@/ui/field";
import { useAppForm } from "@/ui/form/form-hook";
import { usePictureChooser } from "@/ui/image-crop/picture-chooser";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { mergeClassNames } from "@/ui/merge-class-names";
import { LoadFailure } from "@/ui/query-state";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import { Textarea } from "@/ui/textarea";

export const businessSettingsSchema = z.object({
  name: z.string().check(z.minLength(1, "El nombre es requerido")),
  description: z.nullable(z.string()),
  slug: z
    .string()
    .check(
      z.minLength(1, "El slug es requerido"),
      z.regex(
        /^[a-z0-9_-]*$/,
        "El slug solo puede contener letras minúsculas, números, guiones y guiones bajos",
      ),
    ),
  logo: z.nullable(z.string()),
  banner: z.nullable(z.string()),
  is_active: z.boolean(),
  business_type_id: z.number().check(z.gte(1, "El tipo de negocio es requerido")),
});

export type BusinessSettingsValues = z.infer<typeof businessSettingsSchema>;

export const businessSettingsDefaults: BusinessSettingsValues = {
  name: "",
  description: "",
  slug: "",
  logo: null,
  banner: null,
  is_active: false,
  business_type_id: 0,
};

function valuesOf(business: Business): BusinessSettingsValues {
  return {
    name: business.name,
    description: business.description ?? "",
    slug: business.slug ?? "",
    logo: business.logo,
    banner: business.banner,
    is_active: business.is_active,
    business_type_id: business.business_type_id ?? 0,
  };
}

// The stored business with the given changes, as the update sends it.
function updateOf(business: Business, changes: Partial<BusinessUpdate>): BusinessUpdate {
  return {
    name: business.name,
    description: business.description ?? "",
    slug: business.slug ?? "",
    logo: business.logo,
    banner: business.banner,
    is_active: business.is_active,
    address_id: business.address_id ?? null,
    business_type_id: business.business_type_id,
    ...changes,
  };
}

// A fresh address for every upload of the same picture, past any cache.
export function withVersion(url: string, now: number): string {
  return `${url}${url.includes("?") ? "&" : "?"}v=${now}`;
}

// The backend's errors are records with a message, not always Error instances.
function messageOf(error: unknown): string {
  if (error && typeof error === "object" && "message" in error && typeof error.message === "string")
    return getErrorMessage(error);
  return "";
}

export function saveErrorText(error: unknown): string {
  const message = messageOf(error);
  if (message.includes("Business_slug_key") || message.includes("duplicate key"))
    return "El slug/enlace de la tienda ya está en uso por otro negocio. Por favor, elige uno diferente.";
  return message || "Error al guardar la configuración";
}

const BUSINESS_NOT_LOADED =
  "No se pudo cargar el negocio, así que los cambios no se pueden guardar todavía.";

export function BusinessSettingsPage() {
  const businessId = useTerminalStore((state) => state.terminalData?.businessId);
  if (!businessId)
    return <p className="p-8 text-center text-muted-foreground">Redireccionando...</p>;
  return (
    <div className="grid gap-6 p-4">
      <div>
        <h1 className="text-2xl font-bold">Ajustes del Negocio</h1>
        <p className="text-muted-foreground">
          Administra la información general y visual de tu negocio en la terminal.
        </p>
      </div>
      <BusinessSettingsForm businessId={businessId} />
    </div>
  );
}

// A picture of the business: the stored address, or a cropped file shown from memory until
// the save uploads it.
interface PictureState {
  pending: File | null;
  preview: string | null;
}

type PictureKind = "logo" | "banner";
type Pictures = Record<PictureKind, PictureState>;

const storedPictures = (from: Pick<Business, PictureKind> | null): Pictures => ({
  logo: { pending: null, preview: from?.logo ?? null },
  banner: { pending: null, preview: from?.banner ?? null },
});

// A labelled box of the business form with its errors under it.
function FormRow({
  id,
  label,
  errors,
  children,
}: {
  id: string;
  label: string;
  errors?: readonly FieldErrorItem[];
  children: ReactNode;
}) {
  return (
    <div className="grid gap-1.5">
      <Label htmlFor={id}>{label}</Label>
      {children}
      <FieldError errors={errors} />
    </div>
  );
}

export function BusinessSettingsForm({ businessId }: { businessId: number }) {
  const businessQuery = useBusiness(supabase, businessId);
  const types = useBusinessTypes(supabase);
  const update = useUpdateBusiness(supabase);
  const upload = useUploadBusinessImage(supabase);
  const business = businessQuery.data?.business ?? null;
  const [saving, setSaving] = useState(false);
  const [pictures, setPictures] = useState<Pictures>(storedPictures(null));
  const setPicture = (kind: PictureKind) => (picture: PictureState) =>
    setPictures((current) => ({ ...current, [kind]: picture }));

  async function uploaded(kind: PictureKind): Promise<string | null> {
    const picture = pictures[kind];
    if (!picture.pending) return picture.preview;
    const toastId = `upload-${kind}`;
    toast.loading(kind === "logo" ? "Subiendo logo..." : "Subiendo banner...", { id: toastId });
    let url: string;
    try {
      ({ url } = await upload.mutateAsync({
        file: picture.pending,
        uploadType:
          kind === "logo" ? ImageUploadType.BUSINESS_LOGO : ImageUploadType.BUSINESS_BANNER,
        trace: { businessId },
      }));
    } catch (failure) {
      // The save's error toast says what went wrong; the spinner must not outlive it.
      toast.dismiss(toastId);
      throw failure;
    }
    toast.success(kind === "logo" ? "Logo subido" : "Banner subido", { id: toastId });
    return withVersion(url, Date.now());
  }

  const form = useAppForm({
    defaultValues: businessSettingsDefaults,
    validationLogic: revalidateLogic(),
    validators: { onDynamic: businessSettingsSchema },
    onSubmit: async ({ value }) => {
      if (!business) {
        toast.error(BUSINESS_NOT_LOADED);
        return;
      }
      setSaving(true);
      try {
        const newLogo = await uploaded("logo");
        const newBanner = await uploaded("banner");
        await update.mutateAsync({
          businessId,
          payload: updateOf(business, {
            name: value.name,
            description: value.description ?? "",
            slug: value.slug,
            logo: newLogo,
            banner: newBanner,
            business_type_id: value.business_type_id,
          }),
        });
        toast.success("Configuración del negocio guardada con éxito");
      } catch (failure) {
        console.error("Error al guardar la configuración del negocio:", failure);
        toast.error(saveErrorText(failure));
      } finally {
        setSaving(false);
      }
    },
  });
  const canSubmit = useStore(form.store, (state) => state.canSubmit);

  function restore(from: Business) {
    form.reset(valuesOf(from), { keepDefaultValues: true });
    setPictures(storedPictures(from));
  }

  // Every load of the business, the first and any refetch, puts the stored values back.
  const [loaded, setLoaded] = useState<Business | null>(null);
  if (business && business !== loaded) {
    setLoaded(business);
    setPictures(storedPictures(business));
  }
  useEffect(() => {
    if (business) form.reset(valuesOf(business), { keepDefaultValues: true });
  }, [business, form]);

  async function toggleActive() {
    if (!business) return;
    setSaving(true);
    try {
      await update.mutateAsync({
        businessId,
        payload: updateOf(business, { is_active: !business.is_active }),
      });
      toast.success(
        business.is_active ? "Negocio desactivado correctamente" : "Negocio activado correctamente",
      );
    } catch (failure) {
      console.error("Error al cambiar el estado del negocio:", failure);
      toast.error(messageOf(failure) || "Error al cambiar el estado del negocio");
    } finally {
      setSaving(false);
    }
  }

  if (businessQuery.isLoading)
    return <p className="text-muted-foreground">Cargando configuración...</p>;
  // The service answers a business it could not read as none, so both cases mean a failed read.
  const loadFailed = businessQuery.isError || !business;
  const active = business?.is_active ?? false;
  const storePrefix = `${webStoreBaseUrl.replace(/^[a-z]+:\/\//i, "")}/`;
  return (
    <div className="grid gap-6">
      {loadFailed && (
        <LoadFailure
          className="rounded-xl border border-destructive/30"
          message={BUSINESS_NOT_LOADED}
          read={businessQuery}
        />
      )}
      {/* Whether the business is published is only known once it has been read. */}
      {business && (
        <Card className={active ? "border-green-500" : "border-amber-500"}>
          <CardHeader>
            <div className="flex items-center gap-2">
              <CardTitle>Lanzamiento del Negocio</CardTitle>
              <Badge className={active ? "bg-green-600 text-white" : "bg-amber-500 text-white"}>
                {active ? "Público y Activo" : "prelanzamiento"}
              </Badge>
            </div>
            <CardDescription>
              {active
                ? "Tu negocio actualmente está activo y visible para todos los clientes en la tienda online."
                : "Tu negocio se encuentra en modo borrador. Los clientes no podrán acceder a la tienda online ni realizar pedidos hasta que lo actives."}
            </CardDescription>
          </CardHeader>
          <CardContent>
            <Button
              variant={active ? "destructive" : "default"}
              disabled={saving}
              onClick={() => void toggleActive()}
            >
              {saving ? "Procesando..." : active ? "Desactivar Negocio" : "Activar Negocio"}
            </Button>
          </CardContent>
        </Card>
      )}
      <Card>
        <CardHeader>
          <CardTitle>Datos del Negocio</CardTitle>
          <CardDescription>
            Administra la información de presentación y marca de tu comercio.
          </CardDescription>
        </CardHeader>
        <CardContent>
          <form
            noValidate
            className="grid gap-4"
            onSubmit={(event) => {
              event.preventDefault();
              void form.handleSubmit();
            }}
          >
            <div className="grid gap-4 sm:grid-cols-[auto_1fr]">
              {(
                [
                  ["logo", "Logo del Negocio"],
                  ["banner", "Banner de Portada"],
                ] as const
              ).map(([kind, label]) => (
                <BusinessImagePicker
                  key={kind}
                  type={kind}
                  label={label}
                  preview={pictures[kind].preview}
                  disabled={saving}
                  onChange={setPicture(kind)}
                />
              ))}
            </div>
            <form.Field name="name">
              {(field) => (
                <FormRow
                  id="business-name"
                  label="Nombre del Negocio"
                  errors={field.state.meta.errors}
                >
                  <Input
                    id="business-name"
                    required
                    placeholder="Ej: Mi Tienda Online"
                    disabled={saving}
                    value={field.state.value}
                    onChange={(event) => field.handleChange(event.target.value)}
                  />
                </FormRow>
              )}
            </form.Field>
            <form.Field name="business_type_id">
              {(field) => (
                <FormRow
                  id="business-type"
                  label="Categoría / Tipo de Negocio"
                  errors={field.state.meta.errors}
                >
                  {types.isError ? (
                    <LoadFailure
                      className="items-start p-0"
                      message="No se pudieron cargar los tipos de negocio."
                      read={types}
                    />
                  ) : types.data ? (
                    <Select
                      // No type yet: the placeholder asks for one.
                      value={field.state.value ? String(field.state.value) : ""}
                      onValueChange={(value) => field.handleChange(Number(value))}
                      disabled={saving}
                    >
                      <SelectTrigger id="business-type" className="w-full">
                        <SelectValue placeholder="Selecciona el tipo de negocio" />
                      </SelectTrigger>
                      <SelectContent>
                        {types.data.map((type) => (
                          <SelectItem key={type.id} value={String(type.id)}>
                            {type.display_name}
                          </SelectItem>
                        ))}
                      </SelectContent>
                    </Select>
                  ) : (
                    <div className="h-9 animate-pulse rounded-md bg-muted px-3 py-2 text-sm text-muted-foreground">
                      Cargando categorías...
                    </div>
                  )}
                </FormRow>
              )}
            </form.Field>
            <form.Field name="slug">
              {(field) => (
                <FormRow
                  id="business-slug"
                  label="Slug / Identificador URL"
                  errors={field.state.meta.errors}
                >
                  <div className="flex items-center">
                    <span className="rounded-l-md border border-r-0 bg-muted px-3 py-2 text-sm text-muted-foreground">
                      {storePrefix}
                    </span>
                    <Input
                      id="business-slug"
                      required
                      className="rounded-l-none"
                      placeholder="ej-mi-tienda"
                      disabled={saving}
                      value={field.state.value}
                      onChange={(event) => field.handleChange(event.target.value)}
                    />
                  </div>
                </FormRow>
              )}
            </form.Field>
            <form.Field name="description">
              {(field) => (
                <FormRow id="business-description" label="Descripción">
                  <Textarea
                    id="business-description"
                    placeholder="Agrega una breve descripción de tu negocio..."
                    disabled={saving}
                    value={field.state.value ?? ""}
                    onChange={(event) => field.handleChange(event.target.value)}
                  />
                </FormRow>
              )}
            </form.Field>
            <div className="flex justify-end gap-2">
              <Button
                type="button"
                variant="outline"
                disabled={saving}
                onClick={() => {
                  if (!business) return;
                  restore(business);
                  toast.success("Formulario restaurado");
                }}
              >
                Restaurar
              </Button>
              <Button type="submit" disabled={saving || !canSubmit}>
                {saving ? "Guardando..." : "Guardar Cambios"}
              </Button>
            </div>
          </form>
        </CardContent>
      </Card>
    </div>
  );
}

const aspectChoices = {
  logo: [{ label: "Logo (1:1)", value: 1 }],
  banner: [
    { label: "Banner (16:9)", value: 16 / 9 },
    { label: "Banner (3:1)", value: 3 },
  ],
} as const;

export interface BusinessImagePickerProps {
  type: PictureKind;
  label: string;
  preview: string | null;
  disabled: boolean;
  // A cropped file to upload on save, or no picture at all.
  onChange(picture: PictureState): void;
}

export function BusinessImagePicker({
  type,
  label,
  preview,
  disabled,
  onChange,
}: BusinessImagePickerProps) {
  const { choose, chooser } = usePictureChooser({
    aspectRatios: aspectChoices[type],
    fileName: `business-${type}.jpg`,
    onCropped: (file) => onChange({ pending: file, preview: URL.createObjectURL(file) }),
  });
  return (
    <div className="grid content-start gap-1.5">
      <Label>{label}</Label>
      <button
        type="button"
        aria-label={label}
        disabled={disabled}
        onClick={choose}
        className={mergeClassNames(
          "group relative flex items-center justify-center overflow-hidden border bg-muted text-muted-foreground",
          type === "logo" ? "size-32 rounded-full" : "h-40 w-full min-w-64 rounded-lg",
        )}
      >
        {preview ? (
          <>
            <img src={preview} alt={label} className="size-full object-cover" />
            <ImageIcon className="absolute hidden size-6 text-white group-hover:block" />
          </>
        ) : (
          <span className="flex flex-col items-center gap-1 text-sm">
            <ImageIcon className="size-6" />
            Subir
          </span>
        )}
      </button>
      {chooser}
      {preview && (
        <button
          type="button"
          className="w-fit text-sm text-destructive underline"
          disabled={disabled}
          onClick={() => onChange({ pending: null, preview: null })}
        >
          Quitar
        </button>
      )}
    </div>
  );
}
