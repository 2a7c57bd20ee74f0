// What the operator sees while a charge's outcome is not known: the request still open past the
// time limit, the look-up of the order it would have recorded, or why that look-up failed. Never
// the way to charge again, which could record the sale twice.
import { CloudAlert, LoaderCircle } from "lucide-react";
import { useEffect, useState } from "react";
import { Button } from "@/ui/button";
import type { PosCheckout } from "../use-pos-checkout";
import { useCartStore } from "../cart/cart-store";
import { pageClock, SESSION_EXPIRED_MESSAGE, waited } from "./checkout-attempt";

// "1:05" for 65 s, "0:45" for 45 s.
function minutesAndSeconds(ms: number): string {
  const seconds = Math.floor(ms / 1000);
  return `${String(Math.floor(seconds / 60))}:${String(seconds % 60).padStart(2, "0")}`;
}

// How long the page has waited for the open request, counted again every second.
function WaitedTime() {
  const attempt = useCartStore((state) => state.checkoutAttempt);
  const [, tick] = useState(0);
  useEffect(() => {
    const timer = setInterval(() => tick((count) => count + 1), 1000);
    return () => clearInterval(timer);
  }, []);
  if (!attempt) return null;
  return (
    <p className="text-muted-foreground" data-testid="waited">
      {`Esperando hace ${minutesAndSeconds(waited(attempt, pageClock))}`}
    </p>
  );
}

export function CheckoutVerification({ checkout }: { checkout: PosCheckout }) {
  const { state, actions } = checkout;
  if (state.verification === "unreachable" || state.verification === "expired") {
    return (
      <div className="flex h-full flex-col items-center justify-center gap-4 p-4 text-center">
        <CloudAlert className="size-16 text-orange-600" />
        <h2 className="text-xl font-bold">No se pudo confirmar el cobro</h2>
        <p className="text-muted-foreground">
          {state.verification === "expired"
            ? SESSION_EXPIRED_MESSAGE
            : "Sin conexión con el servidor. La venta pudo haberse registrado: no se puede volver a cobrar hasta confirmarlo."}
        </p>
        <Button className="w-full" size="lg" onClick={() => void actions.verifyCheckout()}>
          Verificar de nuevo
        </Button>
      </div>
    );
  }
  if (state.verification === null) {
    return (
      <div
        className="flex h-full flex-col items-center justify-center gap-4 p-4 text-center"
        role="status"
      >
        <LoaderCircle className="size-16 animate-spin text-muted-foreground" />
        <h2 className="text-xl font-bold">El servidor todavía no respondió</h2>
        <p className="text-muted-foreground">
          La venta pudo haberse registrado: se sigue esperando la respuesta, sin volver a cobrar.
        </p>
        <WaitedTime />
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
