// "Centro de Ayuda y Feedback": the signed-in operator sends a bug report or an improvement
// suggestion to the maker. The page only writes; nothing is read back.
import { useNavigate, useSearch } from "@tanstack/react-router";
import { Bug, Lightbulb, Send } from "lucide-react";
import { useState, type FormEvent } from "react";
import { toast } from "@/ui/toast";
import { supabase } from "@/data/client";
import { useCreateBugReport, useCreateSuggestion } from "@/data/feedback/hooks";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { Button } from "@/ui/button";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/ui/tabs";
import { Textarea } from "@/ui/textarea";

export const severities = [
  { value: "LOW", label: "Baja (No afecta mi trabajo)" },
  { value: "MEDIUM", label: "Media (Molesto, pero puedo trabajar)" },
  { value: "HIGH", label: "Alta (Me impide trabajar correctamente)" },
] as const;

export const reportModules = [
  { value: "BUSINESS", label: "Negocio" },
  { value: "CATALOG", label: "Catálogo / Productos" },
  { value: "ORDERS", label: "Órdenes / Recibos" },
  { value: "CHECKOUT", label: "Venta / Checkout" },
  { value: "SCHEDULES", label: "Horarios y Agenda" },
  { value: "TEAM", label: "Equipo / Personal" },
  { value: "TERMINALS", label: "Cajas Registradoras / Terminales" },
  { value: "SUBSCRIPTION", label: "Subscripción" },
] as const;

type FeedbackTab = "bug" | "suggestion";

export function FeedbackPage() {
  const businessId = useTerminalStore((state) => state.terminalData?.businessId);
  const { tab } = useSearch({ from: "/dashboard/feedback" });
  const navigate = useNavigate({ from: "/dashboard/feedback" });
  if (!businessId) return null;
  const current: FeedbackTab = tab === "suggestion" ? "suggestion" : "bug";
  return (
    <div className="mx-auto grid max-w-3xl gap-6 rounded-xl border p-6">
      <FeedbackPageHeader />
      <Tabs
        value={current}
        onValueChange={(value) => void navigate({ search: { tab: value }, replace: true })}
      >
        <TabsList>
          <TabsTrigger value="bug">
            <Bug />
            Reportar Problema
          </TabsTrigger>
          <TabsTrigger value="suggestion">
            <Lightbulb />
            Sugerir Mejora
          </TabsTrigger>
        </TabsList>
        <TabsContent value="bug">
          <BugReportForm businessId={businessId} />
        </TabsContent>
        <TabsContent value="suggestion">
          <SuggestionForm />
        </TabsContent>
      </Tabs>
    </div>
  );
}

export function FeedbackPageHeader() {
  return (
    <div>
      <h1 className="text-2xl font-bold">Centro de Ayuda y Feedback</h1>
      <p className="text-muted-foreground">
        Ayúdanos a mejorar. Cuéntanos si encontraste un error o si tienes una idea genial para el
        sistema.
      </p>
    </div>
  );
}

const initialReport = { title: "", severity: "MEDIUM", module: "BUSINESS", steps: "" };

export function BugReportForm({ businessId }: { businessId: number }) {
  const operatorId = useOperatorStore((state) => state.currentOperator?.id);
  const createReport = useCreateBugReport(supabase);
  const [report, setReport] = useState(initialReport);
  const change = (field: keyof typeof initialReport) => (value: string) =>
    setReport((current) => ({ ...current, [field]: value }));

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (!report.title.trim() || !report.module || !report.steps.trim()) {
      toast.error("Por favor completa todos los campos requeridos.");
      return;
    }
    try {
      await createReport.mutateAsync({
        title: report.title,
        description: `**Pasos para reproducir:**\n${report.steps}`,
        severity: report.severity,
        type: "SYSTEM_REPORT",
        module: report.module,
        business_affected_id: businessId,
        author_operator_id: operatorId,
      });
    } catch (failure) {
      console.error("Error al enviar el reporte:", failure);
      toast.error("Ocurrió un error al enviar el reporte.");
      return;
    }
    toast.success("Problema reportado exitosamente. Revisaremos el caso pronto.");
    setReport(initialReport);
  }

  const sending = createReport.isPending;
  return (
    <form onSubmit={(event) => void submit(event)} noValidate className="grid gap-4">
      <div>
        <h2 className="text-lg font-semibold">Reportar un Problema</h2>
        <p className="text-sm text-muted-foreground">
          Describe el error con el mayor detalle posible para que nuestro equipo técnico pueda
          reproducirlo y solucionarlo.
        </p>
      </div>
      <div className="grid gap-1.5">
        <Label htmlFor="bug-title">Título del problema</Label>
        <Input
          id="bug-title"
          required
          placeholder="Ej: La tabla de productos no carga al filtrar por categoría"
          value={report.title}
          onChange={(event) => change("title")(event.target.value)}
        />
      </div>
      <div className="grid gap-4 sm:grid-cols-2">
        <div className="grid gap-1.5">
          <Label htmlFor="bug-severity">Severidad</Label>
          <Select value={report.severity} onValueChange={change("severity")}>
            <SelectTrigger id="bug-severity">
              <SelectValue placeholder="Selecciona la severidad" />
            </SelectTrigger>
            <SelectContent>
              {severities.map((severity) => (
                <SelectItem key={severity.value} value={severity.value}>
                  {severity.label}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </div>
        <div className="grid gap-1.5">
          <Label htmlFor="bug-module">Módulo afectado</Label>
          <Select value={report.module} onValueChange={change("module")}>
            <SelectTrigger id="bug-module">
              <SelectValue placeholder="Selecciona un módulo" />
            </SelectTrigger>
            <SelectContent>
              {reportModules.map((module) => (
                <SelectItem key={module.value} value={module.value}>
                  {module.label}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </div>
      </div>
      <div className="grid gap-1.5">
        <Label htmlFor="bug-steps">Pasos para reproducirlo</Label>
        <Textarea
          id="bug-steps"
          required
          className="min-h-[120px]"
          placeholder={"1. Fui a la pantalla X\n2. Hice clic en el botón Y\n3. Ocurrió el error Z"}
          value={report.steps}
          onChange={(event) => change("steps")(event.target.value)}
        />
      </div>
      <Button type="submit" disabled={sending} className="w-fit">
        {sending ? (
          "Enviando..."
        ) : (
          <>
            <Send />
            Enviar Reporte
          </>
        )}
      </Button>
    </form>
  );
}

export function SuggestionForm() {
  const operatorId = useOperatorStore((state) => state.currentOperator?.id);
  const createSuggestion = useCreateSuggestion(supabase);
  const [title, setTitle] = useState("");
  const [description, setDescription] = useState("");

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (!title.trim() || !description.trim()) {
      toast.error("Por favor completa los detalles de tu idea.");
      return;
    }
    try {
      await createSuggestion.mutateAsync({ title, description, author_operator_id: operatorId });
    } catch (failure) {
      console.error("Error al enviar la sugerencia:", failure);
      toast.error("Ocurrió un error al enviar la sugerencia.");
      return;
    }
    toast.success("Sugerencia enviada correctamente. ¡Valoramos mucho tu feedback!");
    setTitle("");
    setDescription("");
  }

  return (
    <form onSubmit={(event) => void submit(event)} noValidate className="grid gap-4">
      <div>
        <h2 className="text-lg font-semibold">Sugerir una Mejora</h2>
        <p className="text-sm text-muted-foreground">
          ¿Tienes una idea para hacer el sistema más rápido, intuitivo o útil? Te leemos
          atentamente.
        </p>
      </div>
      <div className="grid gap-1.5">
        <Label htmlFor="suggestion-title">¿Qué te gustaría ver en el sistema?</Label>
        <Input
          id="suggestion-title"
          required
          placeholder="Ej: Atajos de teclado para la caja registradora"
          value={title}
          onChange={(event) => setTitle(event.target.value)}
        />
      </div>
      <div className="grid gap-1.5">
        <Label htmlFor="suggestion-desc">¿Cómo te ayudaría esto?</Label>
        <Textarea
          id="suggestion-desc"
          required
          className="min-h-[150px]"
          placeholder="Describe cómo mejoraría tu experiencia o ahorraría tiempo..."
          value={description}
          onChange={(event) => setDescription(event.target.value)}
        />
      </div>
      <Button type="submit" disabled={createSuggestion.isPending} className="w-fit">
        {createSuggestion.isPending ? "Enviando..." : "Enviar Sugerencia"}
      </Button>
    </form>
  );
}
