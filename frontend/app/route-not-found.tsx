// What the frame shows for an address that leads to no screen, in the place of that screen:
// the sidebar and header of the deepest layout that matched stay around it.
import { SearchX } from "lucide-react";

export function RouteNotFound() {
  return (
    <div className="flex flex-col items-center gap-4 p-8 text-center">
      <SearchX className="size-10 text-muted-foreground" />
      <h2 className="text-lg font-semibold">Página no encontrada</h2>
      <p className="max-w-md text-sm text-muted-foreground">
        La dirección no corresponde a ninguna pantalla del sistema.
      </p>
    </div>
  );
}
