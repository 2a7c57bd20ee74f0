// What a screen shows in its place when it could not be opened: what happened in the
// operator's words (the server out of reach, or a fault of the program), a way to try again,
// and the error as it came for whoever gives support.
import { useRouter, type ErrorComponentProps } from "@tanstack/react-router";
import { CircleAlert, RefreshCw, WifiOff } from "lucide-react";
import { isConnectionFailure, NO_CONNECTION_MESSAGE } from "@/data/connection";
import { Button } from "@/ui/button";

function rawText(error: unknown): string {
  if (error instanceof Error) return `${error.name}: ${error.message}`;
  if (typeof error === "object" && error !== null) return JSON.stringify(error);
  return String(error);
}

export function RouteError({ error, reset }: ErrorComponentProps) {
  const router = useRouter();
  const offline = isConnectionFailure(error);
  const Icon = offline ? WifiOff : CircleAlert;

  function retry() {
    reset();
    // Loads the screen's data again; the error boundary clears once it has loaded.
    void router.invalidate();
  }

  return (
    <div role="alert" className="flex flex-col items-center gap-4 p-8 text-center">
      <Icon className="size-10 text-destructive" />
      <h2 className="text-lg font-semibold">
        {offline ? "No hay conexión con el servidor" : "Ocurrió un error inesperado"}
      </h2>
      <p className="max-w-md text-sm text-muted-foreground">
        {offline ? NO_CONNECTION_MESSAGE : "No se pudo abrir esta pantalla. Intentá de nuevo."}
      </p>
      <Button onClick={retry}>
        <RefreshCw />
        Reintentar
      </Button>
      <details className="max-w-md text-left text-xs text-muted-foreground">
        <summary className="cursor-pointer">Detalle técnico para soporte</summary>
        <pre className="mt-2 whitespace-pre-wrap break-all">{rawText(error)}</pre>
      </details>
    </div>
  );
}
