// The update prompt: asks the shell once per start whether a newer version is published and,
// when there is one, covers the window with a prompt whose only action installs it.
import { CircleAlert, CircleCheckBig, CloudDownload, LoaderCircle } from "lucide-react";
import { useEffect, useRef, useState, type ReactNode, type RefObject } from "react";
import { createPortal } from "react-dom";
import { Channel, invoke, updateProgressSchema, type Update, type UpdateProgress } from "@/bridge";
import { Button } from "@/ui/button";

export const RESTART_DELAY_MS = 1000;

type UpdateState =
  | { step: "idle" }
  | { step: "available"; update: Update }
  | { step: "downloading"; progress: number }
  | { step: "ready" }
  | { step: "error"; message: string };

function failureMessage(failure: unknown): string {
  // The shell rejects with plain text, which carries no `message`: the generic text shows.
  if (typeof failure === "object" && failure !== null && "message" in failure) {
    const { message } = failure;
    if (typeof message === "string" && message !== "") return message;
  }
  return "Error desconocido al actualizar.";
}

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

function useUpdater() {
  const [state, setState] = useState<UpdateState>({ step: "idle" });

  useEffect(() => {
    invoke("plugin:updater|check")
      .then((update) => {
        if (update) setState({ step: "available", update });
      })
      .catch((failure: unknown) => console.error("Error al buscar actualizaciones:", failure));
  }, []);

  async function install(update: Update) {
    let downloaded = 0;
    let total = 0;
    setState({ step: "downloading", progress: 0 });
    const onProgress = (raw: unknown) => {
      const parsed = updateProgressSchema.safeParse(raw);
      if (!parsed.success) return;
      const event: UpdateProgress = parsed.data;
      if (event.event === "Started") {
        total = event.data.contentLength ?? 0;
      } else if (event.event === "Progress") {
        downloaded += event.data.chunkLength;
        if (total > 0) {
          setState({ step: "downloading", progress: Math.round((downloaded / total) * 100) });
        }
      } else {
        setState({ step: "downloading", progress: 100 });
      }
    };
    try {
      const onEvent = new Channel<unknown>(onProgress);
      await invoke("plugin:updater|download_and_install", { onEvent, rid: update.rid });
      setState({ step: "ready" });
      await wait(RESTART_DELAY_MS);
      await invoke("plugin:process|restart");
    } catch (failure) {
      console.error("Error actualizando:", failure);
      setState({ step: "error", message: failureMessage(failure) });
    }
  }

  return { state, install, dismiss: () => setState({ step: "idle" }) };
}

function StateCard({
  icon,
  heading,
  children,
}: {
  icon: ReactNode;
  heading: string;
  children: ReactNode;
}) {
  return (
    <div className="flex flex-col items-center gap-4 text-center">
      {icon}
      <h2 className="text-xl font-bold">{heading}</h2>
      {children}
    </div>
  );
}

function UpdateContent({ updater }: { updater: ReturnType<typeof useUpdater> }) {
  const { state, install, dismiss } = updater;
  switch (state.step) {
    case "idle":
      return null;
    case "available": {
      const notes = state.update.body ?? "";
      return (
        <StateCard
          heading="¡Nueva versión disponible!"
          icon={
            <div className="flex size-16 items-center justify-center rounded-full bg-primary/10 text-primary">
              <CloudDownload className="size-8" />
            </div>
          }
        >
          <p className="text-muted-foreground">
            La versión <strong>{state.update.version}</strong> está lista para instalarse.
          </p>
          {/* Release notes are the publisher's free text: shown as text, never as markup. */}
          <div className="max-h-48 w-full overflow-y-auto rounded-md bg-muted p-3 text-left text-sm whitespace-pre-line text-muted-foreground">
            {notes !== "" ? notes : "Incluye mejoras de rendimiento y seguridad."}
          </div>
          <Button className="w-full" onClick={() => void install(state.update)}>
            Actualizar Ahora
          </Button>
        </StateCard>
      );
    }
    case "downloading":
      return (
        <StateCard
          heading="Descargando actualización..."
          icon={<LoaderCircle className="size-10 animate-spin text-primary" />}
        >
          <p className="text-muted-foreground">Por favor, no cierres la aplicación.</p>
          <div className="w-full">
            <div
              role="progressbar"
              aria-valuemin={0}
              aria-valuemax={100}
              aria-valuenow={state.progress}
              className="h-3 w-full overflow-hidden rounded-full bg-secondary"
            >
              <div
                className="h-full bg-primary transition-[width] duration-300"
                style={{ width: `${state.progress}%` }}
              />
            </div>
            <p className="mt-1 text-right text-sm text-muted-foreground">{state.progress}%</p>
          </div>
        </StateCard>
      );
    case "ready":
      return (
        <StateCard
          heading="¡Actualización completada!"
          icon={<CircleCheckBig className="size-12 text-emerald-500" />}
        >
          <p className="text-muted-foreground">Reiniciando el sistema...</p>
        </StateCard>
      );
    case "error":
      return (
        <StateCard
          heading="Ocurrió un problema"
          icon={<CircleAlert className="size-12 text-destructive" />}
        >
          <p className="text-muted-foreground">{state.message}</p>
          <Button variant="outline" className="w-full" onClick={dismiss}>
            Cerrar y continuar
          </Button>
        </StateCard>
      );
  }
}

// While the prompt is up the page under it takes no focus, no click and no shortcut: every
// other element of the document is made inert, and keys pressed outside the prompt stop at
// the window before the page's own listeners (the sidebar's Ctrl+B) hear them.
function useBlockedPage(prompt: RefObject<HTMLDivElement | null>, open: boolean) {
  useEffect(() => {
    const dialog = prompt.current;
    if (!open || !dialog) return;
    const page = [...document.body.children].filter(
      (element) => !element.contains(dialog) && !element.hasAttribute("inert"),
    );
    for (const element of page) element.setAttribute("inert", "");
    const stopOutside = (event: KeyboardEvent) => {
      if (!(event.target instanceof Node) || !dialog.contains(event.target)) {
        event.stopImmediatePropagation();
        if (event.key === "Tab") event.preventDefault();
      }
    };
    window.addEventListener("keydown", stopOutside, { capture: true });
    dialog.focus();
    return () => {
      window.removeEventListener("keydown", stopOutside, { capture: true });
      for (const element of page) element.removeAttribute("inert");
    };
  }, [prompt, open]);
}

export function UpdateDialog() {
  const updater = useUpdater();
  const prompt = useRef<HTMLDivElement>(null);
  const open = updater.state.step !== "idle";
  useBlockedPage(prompt, open);
  if (!open) return null;
  return createPortal(
    <div className="fixed inset-0 z-[9999] flex items-center justify-center bg-black/50 backdrop-blur-sm">
      <div
        ref={prompt}
        role="alertdialog"
        aria-modal="true"
        tabIndex={-1}
        className="w-full max-w-md rounded-xl border bg-background p-6 shadow-2xl outline-none"
      >
        <UpdateContent updater={updater} />
      </div>
    </div>,
    document.body,
  );
}
