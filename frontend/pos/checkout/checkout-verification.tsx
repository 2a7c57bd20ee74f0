// What the operator sees while the outcome of a charge whose answer was lost is found out:
// never the way to charge again, which could record the sale twice.
import { CloudAlert, LoaderCircle } from "lucide-react";
import { Button } from "@/ui/button";
import type { PosCheckout } from "../use-pos-checkout";

export function CheckoutVerification({ checkout }: { checkout: PosCheckout }) {
  const { state, actions } = checkout;
  if (state.verification === "unreachable") {
    return (
      <div className="flex h-full flex-col items-center justify-center gap-4 p-4 text-center">
        <CloudAlert className="size-16 text-orange-600" />
        <h2 className="text-xl font-bold">No se pudo confirmar el cobro</h2>
        <p className="text-muted-foreground">
          Sin conexión con el servidor. La venta pudo haberse registrado: no se puede volver a
          cobrar hasta confirmarlo.
        </p>
        <Button className="w-full" size="lg" onClick={() => void actions.verifyCheckout()}>
          Verificar de nuevo
        </Button>
      </div>
    );
  }
  return (
    <div
      className="flex h-full flex-col items-center justify-center gap-4 p-4 text-center"
      role="status"
    >
      <LoaderCircle className="size-16 animate-spin text-muted-foreground" />
      <h2 className="text-xl font-bold">Verificando el cobro...</h2>
      <p className="text-muted-foreground">
        No llegó la respuesta del servidor. Se está confirmando si la venta quedó registrada.
      </p>
    </div>
  );
}
